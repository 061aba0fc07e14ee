// JSON as the web programs hand it to the page: a string written with its escapes, for the
// form's description (web/WebMain.cpp) and the checker's report (web/CheckerMain.cpp).
#pragma once

#include <string>
#include <string_view>

namespace web {

// Appends text as a JSON string: quotes and backslashes escaped, control characters as \u00XX,
// every other byte as it is (the texts are UTF-8).
void AppendJsonString(std::string& json, std::string_view text);

}  // namespace web
