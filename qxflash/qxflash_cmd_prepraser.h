// The pre-parser that finds which board-family module serves the command
// line, from --index or from the first die with a known board.
#pragma once

// 0 go on, 1 failure, 2 show the module's help; `module_type` is set.
int qxflash_preprase_adapter_type(int argc, char **argv, int *module_type);
