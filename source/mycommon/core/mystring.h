// Path and string helpers shared by the engine, the editor and the skin parser.
#pragma once

#include <cstddef>
#include <cstdio>

char* check_path(char* path);  // backslashes to '/', in place (datafolder.cpp)

// dst := src cut at the first occurrence of pattern; returns the cut position
// in dst, or nullptr when src does not contain it (dst is then a plain copy).
char* strip_extension(char* dst, const char* src, const char* pattern);

// Whether the file name at the end of path ends in "." + extension (given
// without its dot), letters compared ignoring case: what the folder listings
// and file panels take, so what a reader is chosen by.
bool has_extension(const char* path, const char* extension);

// Reads "text" from file into buffer (at most size - 1 characters). Returns 0
// when the first character read is not a double quote, else the length.
int read_quoted_string(FILE* file, char* buffer, size_t size = 256);

// readFilenameInfo lives with the wave reader (wavebuffer.h).

// The n-th '/' or '\' from the end (the first one when there are fewer).
const char* find_path_seperator(const char* text, int n);
const char* get_path_seperator(const char* text);  // the last '/'

void replaceChars(char* text, char from, char to);
long GetFileLength(FILE* file);  // and leaves the file at its start

// One line of at most 79 characters (size permitting), line end consumed.
char* mygets(FILE* file, char* buffer, size_t size = 80);

// "%5.1f ms" below one second, else "%5.1f s".
char* timeunits(double seconds, char* buffer, size_t size = 32);

void formatted_hex_output(FILE* file, const unsigned char* bytes, int n);
// Reads lines written by formatted_hex_output; returns how many bytes are missing.
int formatted_hex_input(FILE* file, unsigned char* bytes, int n);
