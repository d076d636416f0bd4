// What the command lines of the command-line tools have in common: the
// outcomes, --help and --version, "--name=value" and how a bad argument is
// named in a message.
#pragma once

#include <optional>
#include <string>

namespace cliargs {

// What a command line asks of a tool.
enum class ParseOutcome { Run, Help, Version, Error };

// The outcome an argument asks for at once: Help for --help or -h, Version
// for --version; none for any other argument.
inline std::optional<ParseOutcome> TextAskedFor(const std::string& arg) {
  if (arg == "--help" || arg == "-h") return ParseOutcome::Help;
  if (arg == "--version") return ParseOutcome::Version;
  return std::nullopt;
}

// An option's value given as "--name=value": `option` is left holding the
// name alone. None when the option holds no '='.
inline std::optional<std::string> TakeInlineValue(std::string& option) {
  const std::size_t equals = option.find('=');
  if (equals == std::string::npos) return std::nullopt;
  std::string value = option.substr(equals + 1);
  option = option.substr(0, equals);
  return value;
}

// `value` in single quotes, as messages name a bad argument.
inline std::string Quoted(const std::string& value) { return "'" + value + "'"; }

}  // namespace cliargs
