// The functions the C++ side imports from the page, as C++ sees them: each is written once, in
// JavaScript, in web/library.js, with this prototype beside it. Texts that come back are freed by
// the caller (see web/library.js for their layout).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The page's side of platform::Services (web/WebServices.cpp). Each of the first seven waits
// for the page's answer, the C++ caller suspended meanwhile.
void tovalen_message(const char* title, const char* text, int error);
char* tovalen_input(const char* caption, const char* prompt, const char* defaultText);
char* tovalen_open(const char* title, const char* patterns);
char* tovalen_save(const char* title, const char* preset, const char* patterns);
int tovalen_stored(const char* name);
int tovalen_confirm(const char* title, const char* text);
int tovalen_store(const char* path, int replace);
void tovalen_label(int lives, const char* text);
void tovalen_present(const std::uint8_t* rgba, int width, int height, int left, int top, int right,
                     int bottom);
void tovalen_popup(int x, int y);
void tovalen_close();
void tovalen_focus();

// The page's files (web/PageFiles.cpp): the size of the ordinary file at path, its bytes copied
// to buffer when they fit in capacity; -1 when the file system's own read must take the path.
int tovalen_read_file(const char* path, std::uint8_t* buffer, std::size_t capacity);

// The play layer's page (web/WebMain.cpp): the status after each event, as JSON (web/play.js
// takes it); the record's entry of a level asked for (the answer comes by
// tovalen_record_loaded) and kept, each win in link letters or null for none; a search started
// (purpose 0 the player's check, 1 a hint; the answer comes by tovalen_solved_*) and ended.
void tovalen_status(const char* json);
void tovalen_record_load(const std::uint8_t* level, int length);
void tovalen_record_keep(const std::uint8_t* level, int length, const char* best,
                         const char* bestUnhelped);
void tovalen_solve(double id, int purpose, const std::uint8_t* level, int length, const char* name);
void tovalen_unsolve(double id);

// The checker's worker (web/CheckerMain.cpp): the states found so far in a search.
void tovalen_check_progress(double states);

// Every web program (web/FileMask.cpp): the file creation mask to start with.
int tovalen_host_umask();

}  // extern "C"
