// The one place that speaks CLI11: the declared verbs become a tree of CLI11
// apps, one per verb, whose parse results are read back into Args.
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <deque>
#include <sstream>

#include "qxcgl/convert.h"
#include "table.h"

namespace qxcgl::cli {

namespace {

const std::vector<OptionDecl>& GlobalOptionDecls() {
  static const std::vector<OptionDecl> decls = {
      {"--ledger", "PATH", "the ledger file, or postgresql://USER@HOST[:PORT]/DATABASE (default: $QXCGL_LEDGER)"},
      {"--user", "NAME", "the user to work as (default: the login name)"},
      {"--lang", "CHS|CHT|ENG", "the language of the session (default: $QXCGL_LANGUAGE, else CHS)",
       ValueKind::kLanguage},
  };
  return decls;
}

const Verb& HelpVerb() {
  static const Verb verb{
      .name = "help",
      .summary = "explain a command, or list them all",
      .operands = {{"COMMAND", "the command to explain, such as: accounts add", Count::kAny}},
  };
  return verb;
}

std::string Joined(const std::string& path, const std::string& name) { return path.empty() ? name : path + " " + name; }

std::string OperandSynopsis(const OperandDecl& operand) {
  switch (operand.count) {
    case Count::kOne:
      return operand.name;
    case Count::kOptional:
      return "[" + operand.name + "]";
    case Count::kAny:
      return "[" + operand.name + " ...]";
    case Count::kSome:
      return operand.name + " ...";
  }
  return operand.name;
}

std::string OptionSynopsis(const OptionDecl& option) {
  if (option.value_name.empty()) return option.name;
  return option.name + " " + option.value_name + (option.repeatable ? " ..." : "");
}

// The synopsis of the command as a whole.
std::string CommandSynopsis() {
  std::string text = "qxcgl";
  for (const OptionDecl& option : GlobalOptionDecls()) text += " [" + OptionSynopsis(option) + "]";
  return text + " COMMAND ...";
}

// A group that does nothing by itself: a verb of it must follow.
bool OnlyGroups(const Verb& verb) { return !verb.run && !verb.verbs.empty(); }

// What follows a verb's path in its usage line: its operands and options,
// or for a group that only holds verbs, their names.
std::string Synopsis(const Verb& verb) {
  std::string text;
  if (OnlyGroups(verb)) {
    for (const Verb& v : verb.verbs) text += (text.empty() ? " " : "|") + v.name;
    return text + " ...";
  }
  for (const OperandDecl& operand : verb.operands) text += " " + OperandSynopsis(operand);
  for (const OptionDecl& option : verb.options)
    text += option.required ? " " + OptionSynopsis(option) : " [" + OptionSynopsis(option) + "]";
  return text;
}

// A word that CLI11 read as an option: "-x" or "--name", not "-1".
bool IsOptionWord(const std::string& word) {
  return word.size() > 1 && word[0] == '-' && std::isdigit(static_cast<unsigned char>(word[1])) == 0;
}

// Names CLI11 accepts for an operand: no '=', ':', '{' or blank.
std::string CliName(std::string name) {
  for (char& c : name) {
    if (c == '=' || c == ':' || c == '{' || c == ' ') c = '_';
  }
  return name;
}

// One declared option or operand and the CLI11 option that reads it.
struct Param {
  std::string name;
  CLI::Option* option;
  bool flag;
  ValueKind kind;
  bool repeatable = false;
  bool required = false;
};

// The command as a whole (verb nullptr) or one verb of it.
struct Node {
  const Verb* verb;
  std::string path;  // "accounts list"
  CLI::App* app;
  std::vector<Param> params;
};

class Parser {
 public:
  Parser(std::span<const Verb> commands, std::span<const std::string> args);
  CommandLine Parse();

 private:
  void AddVerb(const Node& parent, const Verb& verb);
  void AddParams(Node& node, const std::vector<OperandDecl>& operands, const std::vector<OptionDecl>& options);
  // The command and the verbs given, outermost first.
  std::vector<const Node*> Chain() const;
  std::string Usage(const Node& node) const;
  std::string Help(const Node& node) const;
  // Raises UsageError for a word no verb took, and for a group's own
  // operand or option given together with one of its verbs.
  void CheckWords(const std::vector<const Node*>& chain) const;
  // The values given to node; UsageError when an operand is missing.
  Args ArgsOf(const Node& node) const;

  std::span<const Verb> commands_;
  std::span<const std::string> args_;
  CLI::App app_;
  std::deque<Node> nodes_;  // stable addresses while it grows
};

Parser::Parser(std::span<const Verb> commands, std::span<const std::string> args)
    : commands_(commands), args_(args), app_("", "qxcgl") {
  // Subcommands inherit these. Words no verb takes are reported by
  // CheckWords, which knows whether a verb or an argument was meant; one
  // verb per group keeps an operand that is spelled like a verb an operand.
  app_.allow_extras();
  app_.require_subcommand(0, 1);
  app_.set_help_flag("-h,--help", "show this help");
  Node& root = nodes_.emplace_back(Node{nullptr, "", &app_, {}});
  AddParams(root, {}, GlobalOptionDecls());
  for (const Verb& verb : commands_) AddVerb(root, verb);
  AddVerb(root, HelpVerb());
}

// A verb whose name is not among the words cannot be the one meant, so
// only the verbs named are given to CLI11: building the whole tree would
// cost a run more than parsing it. Help lists the declared verbs, not the
// tree.
void Parser::AddVerb(const Node& parent, const Verb& verb) {
  if (!Names(args_, verb.name)) return;
  CLI::App* app = parent.app->add_subcommand(verb.name, verb.summary);
  if (!verb.verbs.empty()) app->require_subcommand(0, 1);
  Node& node = nodes_.emplace_back(Node{&verb, Joined(parent.path, verb.name), app, {}});
  AddParams(node, verb.operands, verb.options);
  for (const Verb& v : verb.verbs) AddVerb(node, v);
}

void Parser::AddParams(Node& node, const std::vector<OperandDecl>& operands, const std::vector<OptionDecl>& options) {
  for (const OperandDecl& operand : operands) {
    CLI::Option* option = node.app->add_option(CliName(operand.name));
    if (operand.count == Count::kAny || operand.count == Count::kSome) {
      option->expected(1, -1)->allow_extra_args();
    } else {
      option->expected(1);
    }
    node.params.push_back({operand.name, option, false, operand.kind});
  }
  for (const OptionDecl& decl : options) {
    const bool flag = decl.value_name.empty();
    CLI::Option* option =
        flag ? node.app->add_flag(decl.name) : node.app->add_option(decl.name)->type_name(decl.value_name);
    // Every use is kept, so that ArgsOf can refuse a second one.
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    node.params.push_back({decl.name, option, flag, decl.kind, decl.repeatable, decl.required});
  }
}

std::vector<const Node*> Parser::Chain() const {
  std::vector<const Node*> chain = {&nodes_.front()};
  while (!chain.back()->app->get_subcommands().empty()) {
    const CLI::App* app = chain.back()->app->get_subcommands().front();
    for (const Node& node : nodes_) {
      if (node.app == app) {
        chain.push_back(&node);
        break;
      }
    }
  }
  return chain;
}

std::string Parser::Usage(const Node& node) const {
  return node.verb == nullptr ? CommandSynopsis() + " (qxcgl --help)" : "qxcgl " + node.path + Synopsis(*node.verb);
}

// text broken at blanks into lines of at most 79 columns; a line break in
// text starts a new line too.
std::string Wrapped(const std::string& text) {
  std::string wrapped;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    size_t width = 0;
    for (std::string word; words >> word;) {
      const size_t word_width = DisplayWidth(word);
      if (width > 0 && width + 1 + word_width > 79) {
        wrapped += "\n";
        width = 0;
      }
      if (width > 0) {
        wrapped += " ";
        ++width;
      }
      wrapped += word;
      width += word_width;
    }
    wrapped += "\n";
  }
  return wrapped;
}

// Lists the verbs under path that a command line can end with, each with
// its synopsis and summary.
void ListVerbs(std::ostream& out, const std::string& path, std::span<const Verb> verbs) {
  for (const Verb& verb : verbs) {
    const std::string name = Joined(path, verb.name);
    if (!OnlyGroups(verb)) out << "  " << name << Synopsis(verb) << "\n      " << verb.summary << "\n";
    ListVerbs(out, name, verb.verbs);
  }
}

std::string Parser::Help(const Node& node) const {
  std::ostringstream out;
  std::vector<std::pair<std::string, std::string>> params;
  if (node.verb == nullptr) {
    out << "usage: " << CommandSynopsis() << "\n\n";
    for (const OptionDecl& option : GlobalOptionDecls())
      params.emplace_back("  " + OptionSynopsis(option), option.help);
  } else {
    out << "usage: " << Usage(node) << "\n\n" << node.verb->summary << "\n\n";
    for (const OperandDecl& operand : node.verb->operands) params.emplace_back("  " + operand.name, operand.help);
    for (const OptionDecl& option : node.verb->options) params.emplace_back("  " + OptionSynopsis(option), option.help);
  }
  params.emplace_back("  -h, --help", "show this help");
  PrintPairs(out, params);
  if (node.verb != nullptr && !node.verb->notes.empty()) out << "\n" << Wrapped(node.verb->notes);
  if (node.verb == nullptr) {
    out << "\ncommands:\n";
    ListVerbs(out, "", commands_);
    ListVerbs(out, "", std::span(&HelpVerb(), 1));
    out << "\nqxcgl COMMAND --help (or qxcgl help COMMAND) explains one command.\n";
  } else if (!node.verb->verbs.empty()) {
    out << "\ncommands:\n";
    ListVerbs(out, node.path, node.verb->verbs);
  }
  return out.str();
}

void Parser::CheckWords(const std::vector<const Node*>& chain) const {
  for (size_t i = 0; i < chain.size(); ++i) {
    const Node& node = *chain[i];
    for (const std::string& word : node.app->remaining()) {
      if (word == "--") continue;
      const bool takes_verbs = node.verb == nullptr || (!node.verb->verbs.empty() && node.verb->operands.empty());
      std::string problem = "unexpected argument '" + word + "'";
      if (IsOptionWord(word)) {
        problem = "unknown option " + word.substr(0, word.find('='));
      } else if (takes_verbs) {
        problem = "unknown command '" + Joined(node.path, word) + "'";
      }
      throw UsageError(problem, Usage(node));
    }
    if (node.verb == nullptr || i + 1 == chain.size()) continue;
    for (const Param& param : node.params) {
      if (param.option->count() > 0)
        throw UsageError("unexpected " + param.name + " before '" + chain[i + 1]->path + "'", Usage(*chain[i + 1]));
    }
  }
}

Args Parser::ArgsOf(const Node& node) const {
  Args args(Usage(node));
  for (const Param& param : node.params) {
    const bool option = param.name.starts_with('-');
    if (option && !param.repeatable && param.option->count() > 1)
      throw UsageError("option " + param.name + " given twice", args.usage());
    if (param.required && param.option->count() == 0) throw UsageError("missing " + param.name, args.usage());
    for (const std::string& value : param.option->results()) {
      // A flag reads "true" unless it was given a value (--json=yes).
      if (param.flag && value != "true") throw UsageError("option " + param.name + " takes no value", args.usage());
      const std::string problem = ValueProblem(param.kind, param.name, value);
      if (!problem.empty()) throw UsageError(problem, args.usage());
      args.Add(param.name, param.flag ? std::string() : value);
    }
  }
  if (node.verb == nullptr) return args;
  for (const OperandDecl& operand : node.verb->operands) {
    const bool required = operand.count == Count::kOne || operand.count == Count::kSome;
    if (required && !args.Has(operand.name)) throw UsageError("missing " + operand.name, args.usage());
  }
  return args;
}

CommandLine Parser::Parse() {
  // CLI11 takes the words last first.
  std::vector<std::string> words(args_.rbegin(), args_.rend());
  CommandLine line;
  try {
    app_.parse(words);
  } catch (const CLI::CallForHelp&) {
    const std::vector<const Node*> chain = Chain();
    CheckWords(chain);
    line.help = Help(*chain.back());
    return line;
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what(), Usage(*Chain().back()));
  }
  const std::vector<const Node*> chain = Chain();
  CheckWords(chain);
  const Node& node = *chain.back();
  if (node.verb == nullptr || OnlyGroups(*node.verb)) {
    throw UsageError(node.verb == nullptr ? "missing command" : "missing command after '" + node.path + "'",
                     Usage(node));
  }
  const Args global = ArgsOf(*chain.front());
  line.global = {global.Value("--ledger"), global.Value("--user"), ToUpper(global.Value("--lang"))};
  line.verb = node.verb;
  line.args = ArgsOf(node);
  return line;
}

}  // namespace

bool Names(std::span<const std::string> words, std::string_view name) {
  return std::find(words.begin(), words.end(), name) != words.end();
}

CommandLine ParseCommandLine(std::span<const Verb> commands, std::span<const std::string> args) {
  CommandLine line = Parser(commands, args).Parse();
  if (line.verb != &HelpVerb()) return line;
  std::vector<std::string> words = line.args.Values("COMMAND");
  words.push_back("--help");
  return Parser(commands, words).Parse();
}

}  // namespace qxcgl::cli
