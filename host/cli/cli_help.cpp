/*
 * Builds the help texts from commandTable() and globalOptions(): a plain overview, per-command
 * help with word-wrapped paragraphs and aligned option columns, a roff man page and a bash
 * completion script. runHelp chooses one of these from the invocation and writes it to io.out.
 * Each text is assembled as one string before it is written.
 */
#include "host/cli/cli_help.h"

#include <ostream>

#include "core/util/product.h"
#include "host/cli/cli_commands.h"
#include "host/cli/cli_output.h"

namespace tikra::cli {
namespace {

// Wrapped lines stay within 78 characters, indent included, unless a single word is longer.
constexpr std::size_t kTextWidth = 78;

// Greedy word wrap: words split at spaces are added to the current line until the next word would
// pass 78 characters. The line is then emitted and a new one starts with the indent. With an empty
// indent, a 70-character line followed by the word "overtime" (70 + 1 + 8 = 79) breaks before
// "overtime". Empty text yields an empty string.
std::string wrapped(std::string_view text, std::string_view indent) {
  std::string out;
  std::string line(indent);
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const auto word = text.substr(start, end - start);
    // The line.size() > indent.size() test keeps an overlong first word on the current line
    // instead of emitting an empty line before it.
    if (line.size() > indent.size() && line.size() + 1 + word.size() > kTextWidth) {
      out += line + '\n';
      line = indent;
    }
    if (line.size() > indent.size()) line += ' ';
    line += word;
    start = end + 1;
  }
  // Emits the last partial line; a text with no words adds nothing.
  if (line.size() > indent.size()) out += line + '\n';
  return out;
}

// Each option gets a head of two spaces, name and value placeholder, padded to 26 columns,
// followed by its help. For example, "  --data-dir DIR" is 16 characters and is padded to 26. A
// head of 26 or more characters goes on its own line, and the help starts on the next line
// indented 26 spaces, so every help text begins in the same column.
std::string optionLines(const std::vector<OptionEntry>& options) {
  std::string out;
  for (const auto& option : options) {
    auto head = "  " + std::string(option.name);
    if (!option.value.empty()) head += ' ' + std::string(option.value);
    if (head.size() < 26) {
      head.resize(26, ' ');
      out += head;
    } else {
      out += head + '\n' + std::string(26, ' ');
    }
    out += std::string(option.help) + '\n';
  }
  return out;
}

// roff escapes: a backslash, and a leading dot or apostrophe that would start a request.
std::string roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // \e prints a literal backslash in roff.
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// Joins the words with single spaces; an empty list gives an empty string.
std::string words(const std::vector<std::string_view>& list) {
  std::string out;
  for (const auto& word : list) out += (out.empty() ? "" : " ") + std::string(word);
  return out;
}

}  // namespace

std::string overviewText() {
  std::string out =
      "Usage: tikranext [--data-dir DIR] [--workspace NAME|ID] COMMAND [ARGS]\n\n"
      "Without a command the program opens its window (see tikranext --help).\n\n"
      "Commands:\n";
  // Each command name sits in a 14-column field after two spaces. resize pads a short name and
  // cuts one longer than 12 characters.
  for (const auto& entry : commandTable()) {
    auto name = "  " + std::string(entry.name);
    name.resize(14, ' ');
    out += name + std::string(entry.summary) + '\n';
  }
  out += "\nGlobal options:\n" + optionLines(globalOptions());
  out += "\nRun tikranext COMMAND --help for a command's options.\n";
  return out;
}

std::string commandHelp(const CommandEntry& entry) {
  std::string out = "Usage: tikranext " + std::string(entry.name);
  if (!entry.synopsis.empty()) out += ' ' + std::string(entry.synopsis);
  // Summary and details are wrapped with no indent; the details follow after a blank line only
  // when there are any.
  out += "\n\n" + wrapped(entry.summary, "");
  if (!entry.details.empty()) out += '\n' + wrapped(entry.details, "");
  if (!entry.options.empty()) out += "\nOptions:\n" + optionLines(entry.options);
  out += "\nGlobal options:\n" + optionLines(globalOptions());
  return out;
}

std::string manPage() {
  // The .TH date field is left empty; the product name and version fill its fourth field.
  std::string out = ".TH TIKRANEXT 1 \"\" \"" + roff(kProductName) + ' ' + roff(kProductVersion) +
                    "\" \"User Commands\"\n"
                    ".SH NAME\ntikranext \\- track working time from the command line\n"
                    ".SH SYNOPSIS\n.B tikranext\n[\\fB\\-\\-data\\-dir\\fR \\fIDIR\\fR] "
                    "[\\fB\\-\\-workspace\\fR \\fINAME|ID\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR]\n"
                    ".SH DESCRIPTION\nWithout a command the program opens its window. The "
                    "commands work on the same data while the window runs; the window shows "
                    "their changes at once.\n"
                    ".SH COMMANDS\n";
  for (const auto& entry : commandTable()) {
    // Each command becomes a .SS subheading of name and synopsis, followed by its summary ended
    // with a full stop. Its details become a .PP paragraph, and each option a .TP tagged paragraph
    // with the option in bold.
    out += ".SS \"" + roff(entry.name) + ' ' + roff(entry.synopsis) + "\"\n" + roff(entry.summary) +
           ".\n";
    if (!entry.details.empty()) out += ".PP\n" + roff(entry.details) + '\n';
    for (const auto& option : entry.options) {
      out += ".TP\n.B " + roff(option.name) +
             (option.value.empty() ? "" : " " + roff(option.value)) + '\n' + roff(option.help) +
             '\n';
    }
  }
  out += ".SH GLOBAL OPTIONS\n";
  for (const auto& option : globalOptions()) {
    out += ".TP\n.B " + roff(option.name) + (option.value.empty() ? "" : " " + roff(option.value)) +
           '\n' + roff(option.help) + '\n';
  }
  out +=
      ".SH EXIT STATUS\n0 done; 1 refused or failed (the reason on standard error); 2 a usage "
      "error. \\fBstatus\\fR exits 1 when no timer runs.\n"
      ".SH ENVIRONMENT\n.TP\n.B NO_COLOR\nwhen set, output has no colour.\n";
  return out;
}

// The generated function finds the command word by skipping option words, plus the value that
// follows --data-dir or --workspace. It completes the values of known options from the previous
// word. Otherwise it offers the global options plus that command's options from the table.
std::string bashCompletion() {
  std::vector<std::string_view> commands;
  for (const auto& entry : commandTable()) commands.push_back(entry.name);
  std::string out =
      "# bash completion for tikranext\n"
      "_tikranext() {\n"
      "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
      "  local cmd=\"\" i\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    case \"${COMP_WORDS[i]}\" in\n"
      "      --data-dir|--workspace) ((i++)) ;;\n"
      "      -*) ;;\n"
      "      *) cmd=\"${COMP_WORDS[i]}\"; break ;;\n"
      "    esac\n"
      "  done\n"
      "  case \"$prev\" in\n"
      "    --data-dir) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n"
      "    --format) COMPREPLY=($(compgen -W \"table csv json\" -- \"$cur\")); return ;;\n"
      "    --by) COMPREPLY=($(compgen -W \"day week month project activity customer\" -- "
      "\"$cur\")); return ;;\n"
      "    --completion) COMPREPLY=($(compgen -W \"bash\" -- \"$cur\")); return ;;\n"
      "    --from|--to) COMPREPLY=($(compgen -W \"today yesterday week last-week month "
      "last-month\" -- \"$cur\")); return ;;\n"
      "  esac\n"
      "  local opts=\"--data-dir --workspace --help\"\n"
      "  case \"$cmd\" in\n"
      "    \"\") COMPREPLY=($(compgen -W \"" +
      words(commands) + " $opts\" -- \"$cur\")); return ;;\n";
  for (const auto& entry : commandTable()) {
    std::vector<std::string_view> options;
    for (const auto& option : entry.options) options.push_back(option.name);
    out += "    " + std::string(entry.name) + ") opts=\"$opts " + words(options) + "\" ;;\n";
  }
  // For import, the word right after the command completes to a format name and later words to
  // file names; after help, words complete to command names.
  out +=
      "  esac\n"
      "  if [[ \"$cur\" == -* ]]; then\n"
      "    COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n"
      "  elif [[ \"$cmd\" == import && \"$prev\" == import ]]; then\n"
      "    COMPREPLY=($(compgen -W \"timew toggl clockify csv\" -- \"$cur\"))\n"
      "  elif [[ \"$cmd\" == help ]]; then\n"
      "    COMPREPLY=($(compgen -W \"" +
      words(commands) +
      "\" -- \"$cur\"))\n"
      "  elif [[ \"$cmd\" == import ]]; then\n"
      "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      "  fi\n"
      "}\n"
      "complete -F _tikranext tikranext\n";
  return out;
}

// --man wins over --completion, which wins over a named command; with none of them the overview is
// printed. An unknown command name, or a shell other than bash, is a usage error.
int runHelp(const Invocation& call, Io& io) {
  if (call.flag("--man")) {
    io.out << manPage();
  } else if (const auto shell = call.value("--completion")) {
    if (*shell != "bash") throw UsageError("--completion knows bash");
    io.out << bashCompletion();
  } else if (!call.arguments.empty()) {
    const auto* entry = findCommand(call.arguments[0]);
    if (!entry) throw UsageError("unknown command " + call.arguments[0]);
    io.out << commandHelp(*entry);
  } else {
    io.out << overviewText();
  }
  return 0;
}

}  // namespace tikra::cli
