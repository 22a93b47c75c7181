// What the rest of the debugger uses of the Rust language support.
#pragma once

/* The last segment of the Rust path PATH: the text after its last colon,
   or all of PATH without one.  */
extern const char *rust_last_path_segment (const char *path);
