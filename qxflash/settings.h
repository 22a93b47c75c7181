// The flash tool's settings file, /etc/qxflash/qxflash.conf ("name = value"
// lines; root-owned, mode 0600): the administrator and OPN passwords as
// salted hashes, and the path of the firmware decryption key.  Neither a
// password nor the key is part of the program.
//
//   pwd = pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>
//   urgency_pwd = pbkdf2-sha256$...
//   firmware_key = /etc/qxflash/firmware.pem   (root-owned, mode 0600)
#pragma once

#include <string>

inline constexpr const char *kSettingsPath = "/etc/qxflash/qxflash.conf";

// Prints `prompt`, reads a line from standard input with the terminal's
// echo off and checks it against the setting `name` ("pwd" or
// "urgency_pwd").  False when it does not match or nothing is configured.
bool check_password(const char *name, const char *prompt);

// Whether `entry` matches a stored hash of the form above.
bool password_matches(const std::string &stored, const std::string &entry);

// Reads the firmware decryption key's PEM text into `pem`; false with the
// message when it is not configured, not root-owned with mode 0600, or
// unreadable.  The caller wipes `pem` after use.
bool load_firmware_key(std::string &pem);

// Wipes a secret held in a string.
void wipe_secret(std::string &s);
