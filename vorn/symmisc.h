// Statistics of the object files for "maintenance print statistics".
#pragma once

extern void print_objfile_statistics ();
