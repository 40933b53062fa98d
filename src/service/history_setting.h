#pragma once
// Where korvel.ini puts the history ([history] url=): a postgresql:// (or
// postgres://) address of a server several machines share, or the full path
// of a history file; blank or absent, the user's own file. The window, its
// 设置 dialog and korvel-check judge the value by these same rules.
//
//   [history]
//   url = postgresql://korvel:secret@db.example.net/korvel
#include <string>
#include <string_view>
#include <vector>

#include "history/location.h"

namespace service {

struct HistorySetting {
    history::Location location;  // empty: the user's default file
    // Why url= was refused (Chinese, UTF-8, the password masked), or empty.
    // A refused address opens no history at all: writing to the local file
    // instead would split the checks between two histories.
    std::string problem;
};

// Why `value` is no address of a history (Chinese, UTF-8), or empty; a blank
// value is good (the default file).
std::string history_url_problem(std::string_view value);

// The [history] section of an ini text; `messages` gets a line (UTF-8, no
// secret) for a refused value or an unknown key.
HistorySetting parse_history_setting(std::string_view ini_text, std::vector<std::string>& messages);

}  // namespace service
