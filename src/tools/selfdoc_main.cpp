// selfdoc, the author's tool. Its commands, dispatched by kCommands:
//   build    compiles a source (the source format or Markdown) into a document, by default with
//            the viewer in front of it
//   view     shows the document in a file with the viewer's own code
//   dump     prints a document's header and entry records as a table
//   extract  turns a document back into its source
//   export   writes a document as plain text, one HTML page or Markdown
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/plain_text.h"
#include "app/startup.h"
#include "compiler/diagnostic.h"
#include "compiler/extract.h"
#include "compiler/source.h"
#include "doc/format.h"
#include "doc/version.h"
#include "export/dump.h"
#include "export/html_page.h"
#include "export/markdown_text.h"
#include "export/outline.h"
#include "files/document_file.h"
#include "files/document_writer.h"
#include "files/output_file.h"
#include "files/viewer_image.h"
#include "markdown/converter.h"
#include "tools/document_outline.h"

namespace {

constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

constexpr mode_t kProgramMode = 0755;
constexpr mode_t kDataMode = 0644;  // a bare document, an extracted source

constexpr std::string_view kNotAViewer =
    "not a selfdoc viewer (a stub is selfdoc-stub or a file built with it)";

constexpr const char* kMainHelp =
    "usage: selfdoc COMMAND [ARGUMENTS]\n"
    "\n"
    "Turns a plain text document into one executable file that shows itself in the terminal.\n"
    "\n"
    "commands:\n"
    "  build SOURCE -o OUT     compile SOURCE and write OUT: the viewer with the document\n"
    "  view FILE [S]           show the document in FILE (S: draw over the screen as it is)\n"
    "  dump FILE               print the document's header and entry records as a table\n"
    "  extract FILE -o SOURCE  turn the document in FILE back into source\n"
    "  export FILE --text      write the document as plain text (or --html, --markdown)\n"
    "\n"
    "selfdoc COMMAND --help shows the options of a command; selfdoc --version the version.\n";

constexpr const char* kBuildHelp =
    "usage: selfdoc build SOURCE -o OUT [--doc-only] [--target TARGET] [--stub PATH]\n"
    "                     [--from FORMAT] [--width N] [--transliterate | --strict]\n"
    "\n"
    "Compiles the UTF-8 source SOURCE (see docs/format.md) and writes OUT, the viewer followed\n"
    "by the compiled document, with mode 0755. Run OUT to read the document. A SOURCE named\n"
    "*.md or *.markdown is read as Markdown, any other as the selfdoc source format.\n"
    "\n"
    "  -o OUT       the file to write: replaced only once complete (through a symbolic link,\n"
    "               the link's target); a device or FIFO is written into; never SOURCE\n"
    "  --doc-only   write the bare compiled document instead (view it with selfdoc view)\n"
    "  --target TARGET\n"
    "               the machine the document is to run on, any Linux of it: x86_64 or aarch64\n"
    "               (64-bit ARM); default: this machine, as uname -m names it\n"
    "  --stub PATH  the viewer to put in front, selfdoc-stub or a file built with it, for any\n"
    "               target (default: the one for the target that comes with selfdoc)\n"
    "  --transliterate\n"
    "               write what no document can hold (a wide character, one its table has\n"
    "               no room for) in its nearest form, with a warning, instead of an error\n"
    "               (always so for Markdown)\n"
    "  --strict     make those characters errors, in Markdown too\n"
    "  --from FORMAT\n"
    "               read SOURCE as markdown or sdoc, whatever its name\n"
    "  --width N    wrap Markdown paragraphs and lists to N columns (20 to 250; default 72)\n";

constexpr const char* kViewHelp =
    "usage: selfdoc view FILE [S]\n"
    "\n"
    "Shows the document attached to FILE (a file made by selfdoc build, a DOS program with a\n"
    "document behind it, or a bare compiled document) exactly as the file itself would; a\n"
    "FILE that carries none is an error. A second argument whose first letter (after one -\n"
    "or /) is S selects overlay mode: the viewer draws over the screen as it is and leaves\n"
    "it so.\n";

constexpr const char* kDumpHelp =
    "usage: selfdoc dump FILE\n"
    "\n"
    "Prints where the document lies in FILE, its header, and one row per entry record with\n"
    "its text offset, length, keys, width, line count, attributes, flags and title; for a\n"
    "document with a character table of its own, one row per character of its own.\n";

constexpr const char* kExtractHelp =
    "usage: selfdoc extract FILE -o SOURCE\n"
    "\n"
    "Writes the source of the document in FILE to SOURCE (- for standard output). Building\n"
    "that source gives the document again, byte for byte, for every document selfdoc built.\n";

constexpr const char* kExportHelp =
    "usage: selfdoc export FILE (--text | --html | --markdown) [-o OUT]\n"
    "\n"
    "Writes the document in FILE in another form: the title, the intro, then every topic under\n"
    "its title in the order of the topics menu, submenus in place. The status line and the\n"
    "editing help are not part of it.\n"
    "\n"
    "  --text      plain UTF-8 text, the same text the document itself writes when its output\n"
    "              is not a terminal; colour and highlight marks are left out\n"
    "  --html      one self-contained HTML page: the menus as links, each topic in its\n"
    "              window's colours (a warning when they read poorly), a search box that\n"
    "              filters the topics and the menus (the page reads without scripts too)\n"
    "  --markdown  Markdown that builds back: a heading per topic and menu\n"
    "  -o OUT      the file to write (replaced only once it is complete; default and -:\n"
    "              standard output)\n";

enum class ExportForm { Text, Html, Markdown };

struct Arguments {
  std::vector<std::string> positional;
  const char* argv0 = nullptr;  // where the tool itself lies, for the stub beside it
  std::string output;
  std::string stub;
  std::string target;
  bool docOnly = false;
  bool transliterate = false;
  bool strict = false;
  std::string from;
  std::optional<int> width;
  ExportForm form = ExportForm::Text;
  int formsNamed = 0;  // export takes exactly one
  bool help = false;
};

// A fault in how selfdoc was called: reported with a pointer to the help and exit status 2.
class UsageError : public ToolError {
 public:
  explicit UsageError(std::string message) : ToolError({}, std::move(message)) {}
  UsageError(std::string file, std::string message)
      : ToolError(std::move(file), std::move(message)) {}
};

// Every diagnostic leaves through here, coloured when standard error is a terminal that shows
// colour.
void report(const Diagnostic& diagnostic) {
  static const bool colour =
      colourDiagnostics(isatty(STDERR_FILENO) != 0, std::getenv("TERM"), std::getenv("NO_COLOR"));
  std::string line = formatDiagnostic(diagnostic, "selfdoc", colour) + "\n";
  std::fputs(line.c_str(), stderr);
}

void report(const Diagnostics& diagnostics) {
  for (const Diagnostic& diagnostic : diagnostics) report(diagnostic);
}

// Runs step(warnings) and reports its warnings as soon as it ends, before the error that may
// have ended it.
template <typename Step>
auto reportingWarnings(Step step) {
  Diagnostics warnings;
  try {
    auto result = step(warnings);
    report(warnings);
    return result;
  } catch (const ToolError&) {
    report(warnings);
    throw;
  }
}

int widthValue(const std::string& text) {
  int width = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9' || width > kMaxMarkdownWidth) {
      width = 0;
      break;
    }
    width = width * 10 + (ch - '0');
  }
  if (width < kMinMarkdownWidth || width > kMaxMarkdownWidth)
    throw UsageError("--width takes a number from " + std::to_string(kMinMarkdownWidth) + " to " +
                     std::to_string(kMaxMarkdownWidth) + ", not " + text);
  return width;
}

// What each option sets; value is the word after an option that takes one, else empty.
void takeOutput(Arguments& args, const std::string& value) {
  args.output = value;
}
void takeStub(Arguments& args, const std::string& value) {
  args.stub = value;
}
void takeTarget(Arguments& args, const std::string& value) {
  if (!findTarget(value))
    throw UsageError("unknown target " + value + " (the targets: " + targetNames() + ")");
  args.target = value;
}
void takeDocOnly(Arguments& args, const std::string&) {
  args.docOnly = true;
}
void takeTransliterate(Arguments& args, const std::string&) {
  args.transliterate = true;
}
void takeStrict(Arguments& args, const std::string&) {
  args.strict = true;
}
void takeFrom(Arguments& args, const std::string& value) {
  if (value != "markdown" && value != "sdoc")
    throw UsageError("--from takes markdown or sdoc, not " + value);
  args.from = value;
}
void takeWidth(Arguments& args, const std::string& value) {
  args.width = widthValue(value);
}
template <ExportForm form>
void takeForm(Arguments& args, const std::string&) {
  args.form = form;
  ++args.formsNamed;
}

// Every option of the commands: its name, another spelling, whether the word after it is its
// value, and what it sets.
struct Option {
  std::string_view name;
  std::string_view alias;
  bool takesValue;
  void (*take)(Arguments& args, const std::string& value);
};

constexpr Option kOptions[] = {
    {"-o", "--output", true, takeOutput},
    {"--stub", {}, true, takeStub},
    {"--target", {}, true, takeTarget},
    {"--doc-only", {}, false, takeDocOnly},
    {"--transliterate", {}, false, takeTransliterate},
    {"--strict", {}, false, takeStrict},
    {"--from", {}, true, takeFrom},
    {"--width", {}, true, takeWidth},
    {"--text", {}, false, takeForm<ExportForm::Text>},
    {"--html", {}, false, takeForm<ExportForm::Html>},
    {"--markdown", {}, false, takeForm<ExportForm::Markdown>},
};

// What a command is: its name, the function that runs it, the options it takes (by name, from
// kOptions), and its help. dashArguments takes other words that begin with "-" as arguments
// (the viewer's switch may be -S); otherwise they are unknown options.
struct Command {
  std::string_view name;
  int (*run)(const Arguments& args);
  std::span<const std::string_view> options;
  bool dashArguments;
  const char* help;
};

// The option of that name or spelling among those the command takes; null for none.
const Option* optionOf(const Command& command, std::string_view word) {
  for (std::string_view name : command.options)
    for (const Option& option : kOptions)
      if (option.name == name && (word == option.name || word == option.alias)) return &option;
  return nullptr;
}

Arguments parseArguments(int argc, char** argv, const Command& command) {
  Arguments args;
  for (int i = 0; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word == "--help" || word == "-h") {
      args.help = true;
    } else if (const Option* option = optionOf(command, word)) {
      if (option->takesValue && i + 1 >= argc)
        throw UsageError(std::string(word) + " needs a value");
      option->take(args, option->takesValue ? std::string(argv[++i]) : std::string());
    } else if (word.size() > 1 && word[0] == '-' && !command.dashArguments) {
      throw UsageError("unknown option " + std::string(word));
    } else {
      args.positional.emplace_back(word);
    }
  }
  return args;
}

// Refuses an output that is one of the command's inputs, before anything is read or written:
// the input would be lost to the output.
void refuseOverwriting(const std::string& output, std::string_view role, const std::string& input) {
  if (sameFile(output, input))
    throw UsageError(output, "is the same file as the " + std::string(role) + " " + input);
}

// The viewer image at path, for the front of a program; for the target named, when one is.
std::string viewerStub(const std::string& path, const std::string& target) {
  std::optional<std::string> image = readViewerImage(path);
  if (!image) throw UsageError(path, std::string(kNotAViewer));
  std::string machine = machineName(elfMachine(*image));
  if (!target.empty() && machine != target)
    throw UsageError(path, "is the viewer for " + machine + ", not for " + target);
  return std::move(*image);
}

// The viewer's path: --stub, else the one for --target or for this machine.
std::string stubPathFor(const Arguments& args) {
  if (!args.stub.empty()) return args.stub;
  if (!args.target.empty()) return stubBesideProgram(args.argv0, args.target);
  const ViewerTarget* machine = machineTarget();
  if (!machine)
    throw UsageError("this machine has no selfdoc viewer: give --target " + targetNames());
  return stubBesideProgram(args.argv0, machine->name);
}

// The one place the front end is chosen: --from, else the source's extension.
bool markdownInput(const std::string& path, const Arguments& args) {
  if (args.strict && args.transliterate)
    throw UsageError("--strict and --transliterate exclude each other");
  bool markdown = args.from.empty() ? isMarkdownPath(path) : args.from == "markdown";
  if (!markdown && args.width) throw UsageError("--width is for Markdown sources");
  return markdown;
}

// A Markdown source is turned into the source format whole, then written as a compiled one is.
CompiledDocument compileMarkdownFile(const std::string& path, const Arguments& args) {
  std::string text = readWholeFile(path);
  MarkdownOptions options;
  options.compile.transliterate = !args.strict;
  if (args.width) options.width = *args.width;
  return reportingWarnings(
      [&](Diagnostics& warnings) { return compileMarkdown(text, path, warnings, options); });
}

// Where a build's bytes go: the stub and the output are opened before the source is compiled,
// but a fault of theirs is reported after the source's own faults and warnings.
struct BuildOutput {
  std::string stub;
  std::optional<OutputFile> file;
  std::exception_ptr fault;

  BuildOutput(const Arguments& args, const std::string& stubPath) {
    try {
      if (!args.docOnly) stub = viewerStub(stubPath, args.target);
      file.emplace(args.output, args.docOnly ? kDataMode : kProgramMode);
    } catch (const ToolError&) {
      fault = std::current_exception();
    }
  }
  OutputFile* output() { return file ? &*file : nullptr; }
  void commit(DocumentWriter& writer, const CompiledDocument& document) {
    if (fault) std::rethrow_exception(fault);
    writer.finish(document.header, document.records);
    file->commit();
  }
};

int build(const Arguments& args) {
  if (args.positional.size() != 1) throw UsageError("build takes one SOURCE");
  if (args.output.empty()) throw UsageError("build needs -o OUT");
  const std::string& path = args.positional[0];
  std::string stubPath = args.docOnly ? std::string() : stubPathFor(args);
  refuseOverwriting(args.output, "source", path);
  if (!args.docOnly) refuseOverwriting(args.output, "stub", stubPath);
  if (markdownInput(path, args)) {
    CompiledDocument document = compileMarkdownFile(path, args);
    BuildOutput out(args, stubPath);
    DocumentWriter writer(out.output(), out.stub, static_cast<int>(document.records.size()));
    for (const std::string& text : document.texts) writer.addText(text);
    out.commit(writer, document);
    return 0;
  }
  // The source format is read twice: once to count its entries, which fixes where the texts
  // go, then to compile it, each text written into the output as its entry ends.
  SourceLines lines = SourceLines::ofFile(path);
  int entries = countEntries(lines);
  lines.rewind();
  BuildOutput out(args, stubPath);
  DocumentWriter writer(out.output(), out.stub, entries);
  CompileOptions options{.transliterate = args.transliterate};
  CompiledDocument document = reportingWarnings([&](Diagnostics& warnings) {
    return compileLines(lines, path, warnings, options,
                        {[&](std::string_view text) { writer.addText(text); },
                         [&](int records) { writer.restart(records); }});
  });
  size_t records = static_cast<size_t>(entries) + (document.header.characterTableKey ? 1 : 0);
  if (!out.fault && document.records.size() != records)
    throw ToolError(path, "changed while selfdoc read it");
  out.commit(writer, document);
  return 0;
}

// Opens the document in path for the viewer's code (view and export), or throws why not.
void openForViewer(const std::string& path) {
  int found = openDocumentQuietly(path.c_str());
  if (found == 0) throw systemError(path);
  if (found != 1) throw ToolError(path, std::string(kNoDocumentInFile));
}

int view(const Arguments& args) {
  if (args.positional.empty() || args.positional.size() > 2)
    throw UsageError("view takes FILE and an optional S");
  openForViewer(args.positional[0]);
  int status = showDocument(args.positional.size() > 1 ? args.positional[1].c_str() : nullptr);
  if (status == kNoKeyTerminal) throw ToolError({}, kNoKeyTerminalMessage);
  return status;
}

LoadedDocument loadForTool(std::string_view command, const Arguments& args) {
  if (args.positional.size() != 1) throw UsageError(std::string(command) + " takes one FILE");
  return reportingWarnings(
      [&](Diagnostics& warnings) { return loadDocumentFile(args.positional[0], warnings); });
}

int dump(const Arguments& args) {
  LoadedDocument loaded = loadForTool("dump", args);
  std::printf("%s: %s, document at offset %lld, %lld bytes behind it\n\n",
              args.positional[0].c_str(), imageKindName(loaded.where).c_str(),
              static_cast<long long>(loaded.where.base),
              static_cast<long long>(loaded.where.behind()));
  std::fputs(dumpDocument(loaded.document).c_str(), stdout);
  return 0;
}

int extract(const Arguments& args) {
  if (args.output.empty()) throw UsageError("extract needs -o SOURCE");
  if (args.positional.size() == 1 && args.output != "-")
    refuseOverwriting(args.output, "document", args.positional[0]);
  LoadedDocument loaded = loadForTool("extract", args);
  std::string source = reportingWarnings([&](Diagnostics& warnings) {
    return extractSource(loaded.document, args.positional[0], warnings);
  });
  if (args.output == "-") {
    writeStandardOutput(source);
    return 0;
  }
  std::string_view pieces[] = {source};
  writeOutput(args.output, pieces, kDataMode);
  return 0;
}

void appendToString(void* context, const char* bytes, size_t count) {
  static_cast<std::string*>(context)->append(bytes, count);
}

// The plain text comes from the viewer's own code, so it is the text a document piped into a
// file gives; the other forms are made from the same walk through the menus. The document is
// read once, by that code.
int exportDocument(const Arguments& args) {
  if (args.formsNamed != 1) throw UsageError("export needs one of --text, --html and --markdown");
  if (args.positional.size() != 1) throw UsageError("export takes one FILE");
  const std::string& path = args.positional[0];
  bool toFile = !args.output.empty() && args.output != "-";
  if (toFile) refuseOverwriting(args.output, "document", path);
  openForViewer(path);
  std::string text;
  if (args.form == ExportForm::Text)
    writePlainText({appendToString, &text});
  else if (args.form == ExportForm::Html)
    text = reportingWarnings(
        [&](Diagnostics& warnings) { return htmlPage(readOutline(), path, warnings); });
  else
    text = markdownText(readOutline());
  closeDocument();
  if (!toFile) {
    writeStandardOutput(text);
    return 0;
  }
  std::string_view pieces[] = {text};
  writeOutput(args.output, pieces, kDataMode);
  return 0;
}

constexpr std::string_view kBuildOptions[] = {
    "-o", "--doc-only", "--stub", "--target", "--from", "--width", "--transliterate", "--strict"};
constexpr std::string_view kExtractOptions[] = {"-o"};
constexpr std::string_view kExportOptions[] = {"-o", "--text", "--html", "--markdown"};

constexpr Command kCommands[] = {
    {"build", build, kBuildOptions, false, kBuildHelp},
    {"view", view, {}, true, kViewHelp},
    {"dump", dump, {}, false, kDumpHelp},
    {"extract", extract, kExtractOptions, false, kExtractHelp},
    {"export", exportDocument, kExportOptions, false, kExportHelp},
};

// Every option a command names is one of kOptions.
consteval bool optionsKnown() {
  for (const Command& command : kCommands)
    for (std::string_view name : command.options) {
      bool known = false;
      for (const Option& option : kOptions) known = known || option.name == name;
      if (!known) return false;
    }
  return true;
}
static_assert(optionsKnown(), "a command names an option kOptions lacks");

// The command named first, null for none.
const Command* findCommand(std::string_view first) {
  for (const Command& command : kCommands)
    if (first == command.name) return &command;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return std::fputs(kMainHelp, stderr), kBadUsage;
  std::string_view first = argv[1];
  if (first == "--help" || first == "-h" || first == "help")
    return std::fputs(kMainHelp, stdout), 0;
  if (first == "--version")
    return std::printf("selfdoc %.*s\n", static_cast<int>(kSelfdocVersion.size()),
                       kSelfdocVersion.data()),
           0;
  const Command* command = findCommand(first);
  try {
    if (!command) throw UsageError("unknown command " + std::string(first));
    Arguments args = parseArguments(argc - 2, argv + 2, *command);
    if (args.help) return std::fputs(command->help, stdout), 0;
    args.argv0 = argv[0];
    return command->run(args);
  } catch (const UsageError& error) {
    // The pointer to the help is part of the error, so that the error is the last line.
    Diagnostic diagnostic = error.diagnostic();
    diagnostic.message +=
        "; see 'selfdoc " + (command ? std::string(command->name) + " " : "") + "--help'";
    report(diagnostic);
    return kBadUsage;
  } catch (const ToolError& error) {
    report(error.diagnostic());
    return kBadInput;
  }
}
