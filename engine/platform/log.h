#pragma once
// The debug log: spdlog to the console and to "yorva.log" in the working directory.
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace engine {

// Sets up the log; `to_file` false keeps it to the console (tests). Calling it again replaces
// the console and file outputs and keeps the lines kept so far.
void init_log(const std::string& working_dir, bool to_file, bool quiet);
// Every line (info and above, text only) written to the log since the last clear, the last 1000
// at most, for tests.
const std::vector<std::string>& log_lines();
void clear_log_lines();
void log_line(const std::string& text);  // the game's own debug lines (info level)
void log_warning(const std::string& text);  // something went wrong but play goes on (warn level)

}  // namespace engine
