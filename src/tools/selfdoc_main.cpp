// selfdoc, the author's tool: build, view, dump and extract compiled documents.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/menu_walk.h"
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
    "usage: selfdoc build SOURCE -o OUT [--doc-only] [--stub PATH] [--from FORMAT]\n"
    "                     [--width N] [--transliterate | --strict]\n"
    "\n"
    "Compiles the UTF-8 source SOURCE (see docs/format.md) and writes OUT, the viewer followed\n"
    "by the compiled document, with mode 0755. Run OUT to read the document. A SOURCE named\n"
    "*.md or *.markdown is read as Markdown, any other as the selfdoc source format.\n"
    "\n"
    "  -o OUT       the file to write: replaced only once complete (through a symbolic link,\n"
    "               the link's target); a device or FIFO is written into; never SOURCE\n"
    "  --doc-only   write the bare compiled document instead (view it with selfdoc view)\n"
    "  --stub PATH  the viewer to put in front, selfdoc-stub or a file built with it\n"
    "               (default: selfdoc-stub beside selfdoc)\n"
    "  --transliterate\n"
    "               give characters code page 437 lacks their nearest form (A for an accented\n"
    "               A, EUR for the euro sign), with a warning, instead of an error (always so\n"
    "               for Markdown)\n"
    "  --strict     make those characters errors, in Markdown too\n"
    "  --from FORMAT\n"
    "               read SOURCE as markdown or sdoc, whatever its name\n"
    "  --width N    wrap Markdown paragraphs and lists to N columns (20 to 250; default 72)\n";

constexpr const char* kViewHelp =
    "usage: selfdoc view FILE [S]\n"
    "\n"
    "Shows the document attached to FILE (a file made by selfdoc build, a DOS program with a\n"
    "document behind it, or a bare compiled document) exactly as the file itself would.\n"
    "A second argument whose first letter (after one - or /) is S selects overlay mode: the\n"
    "viewer draws over the screen as it is and leaves it so.\n";

constexpr const char* kDumpHelp =
    "usage: selfdoc dump FILE\n"
    "\n"
    "Prints where the document lies in FILE, its header, and one row per entry record with\n"
    "its text offset, length, keys, width, line count, attributes, flags and title.\n";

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
    "  --markdown  Markdown: a heading per topic and menu, the texts as code blocks\n"
    "  -o OUT      the file to write (replaced only once it is complete; default and -:\n"
    "              standard output)\n";

struct Arguments {
  std::vector<std::string> positional;
  std::string output;
  std::string stub;
  bool docOnly = false;
  bool transliterate = false;
  bool strict = false;
  std::string from;
  std::optional<int> width;
  bool help = false;
};

// A fault in how selfdoc was called: reported with a pointer to the help and exit status 2.
class UsageError : public ToolError {
 public:
  explicit UsageError(std::string message) : ToolError({}, std::move(message)) {}
  UsageError(std::string file, std::string message)
      : ToolError(std::move(file), std::move(message)) {}
};

// Every diagnostic leaves through here.
void report(const Diagnostic& diagnostic) {
  std::fprintf(stderr, "selfdoc: %s\n", formatDiagnostic(diagnostic).c_str());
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

// Options a command accepts: -o; --doc-only, --stub, --transliterate, --strict, --from, --width
// (stub); anyDash takes other "-" words as arguments (the viewer's switch may be -S).
struct Accepts {
  bool output = false;
  bool stub = false;
  bool anyDash = false;
};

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

Arguments parseArguments(int argc, char** argv, Accepts accepts) {
  Arguments args;
  for (int i = 0; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&] {
      if (i + 1 >= argc) throw UsageError(std::string(a) + " needs a value");
      return std::string(argv[++i]);
    };
    if (a == "--help" || a == "-h") {
      args.help = true;
    } else if (accepts.output && (a == "-o" || a == "--output")) {
      args.output = value();
    } else if (accepts.stub && a == "--stub") {
      args.stub = value();
    } else if (accepts.stub && a == "--doc-only") {
      args.docOnly = true;
    } else if (accepts.stub && a == "--transliterate") {
      args.transliterate = true;
    } else if (accepts.stub && a == "--strict") {
      args.strict = true;
    } else if (accepts.stub && a == "--from") {
      args.from = value();
      if (args.from != "markdown" && args.from != "sdoc")
        throw UsageError("--from takes markdown or sdoc, not " + args.from);
    } else if (accepts.stub && a == "--width") {
      args.width = widthValue(value());
    } else if (a.size() > 1 && a[0] == '-' && !accepts.anyDash) {
      throw UsageError("unknown option " + std::string(a));
    } else {
      args.positional.emplace_back(a);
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

// The viewer image at path, for the front of a program.
std::string viewerStub(const std::string& path) {
  std::optional<std::string> image = readViewerImage(path);
  if (!image) throw UsageError(path, std::string(kNotAViewer));
  return std::move(*image);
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
      if (!args.docOnly) stub = viewerStub(stubPath);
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

int build(const Arguments& args, const char* argv0) {
  if (args.positional.size() != 1) throw UsageError("build takes one SOURCE");
  if (args.output.empty()) throw UsageError("build needs -o OUT");
  const std::string& path = args.positional[0];
  std::string stubPath = args.stub.empty() ? stubBesideProgram(argv0) : args.stub;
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
                        [&](std::string_view text) { writer.addText(text); });
  });
  if (!out.fault && document.records.size() != static_cast<size_t>(entries))
    throw ToolError(path, "changed while selfdoc read it");
  out.commit(writer, document);
  return 0;
}

int view(const Arguments& args) {
  if (args.positional.empty() || args.positional.size() > 2)
    throw UsageError("view takes FILE and an optional S");
  const std::string& path = args.positional[0];
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw systemError(path);
  std::fclose(file);
  return runViewer(path.c_str(), args.positional.size() > 1 ? args.positional[1].c_str() : nullptr);
}

LoadedDocument loadForTool(std::string_view command, const Arguments& args) {
  if (args.positional.size() != 1) throw UsageError(std::string(command) + " takes one FILE");
  return reportingWarnings(
      [&](Diagnostics& warnings) { return loadDocumentFile(args.positional[0], warnings); });
}

int dump(const Arguments& args) {
  LoadedDocument loaded = loadForTool("dump", args);
  std::printf("%s: %s, document at offset %lld, %lld bytes behind it\n\n",
              args.positional[0].c_str(), imageKindName(loaded.where.kind),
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

// Builds an Outline from the viewer's menu walk: open holds the item lists being filled, the
// innermost last.
struct OutlineReader {
  Outline outline;
  std::vector<std::vector<OutlineItem>*> open{&outline.items};

  static void entry(void* context, const EntryRecord& record, std::string_view text) {
    auto& reader = *static_cast<OutlineReader*>(context);
    reader.open.back()->push_back(
        {std::string(recordTitle(record)), std::string(text), textColour(record), false, {}});
  }
  static void openMenu(void* context, const EntryRecord& record) {
    auto& reader = *static_cast<OutlineReader*>(context);
    reader.open.back()->push_back({std::string(recordTitle(record)), {}, 0, true, {}});
    reader.open.push_back(&reader.open.back()->back().items);
  }
  static void closeMenu(void* context) { static_cast<OutlineReader*>(context)->open.pop_back(); }
  // Only the colour byte: the bits above it are window options.
  static uint8_t textColour(const EntryRecord& record) {
    return static_cast<uint8_t>(record.textAttribute & 0xFF);
  }
};

Outline readOutline() {
  OutlineReader reader;
  reader.outline.title = headerTitle(documentHeader);
  reader.outline.titleAttribute = static_cast<uint8_t>(documentHeader.screenAttribute & 0xFF);
  EntryRecord intro;
  if (char* text =
          documentHeader.introKey ? findEntryByKey(documentHeader.introKey, intro) : nullptr) {
    reader.outline.intro = text;
    reader.outline.introAttribute = OutlineReader::textColour(intro);
    std::free(text);
  }
  walkMenus({&reader, OutlineReader::entry, OutlineReader::openMenu, OutlineReader::closeMenu});
  return std::move(reader.outline);
}

enum class ExportForm { Text, Html, Markdown };

// The one form named among the words; the others stay.
ExportForm takeExportForm(std::vector<std::string>& words) {
  constexpr std::pair<std::string_view, ExportForm> kForms[] = {
      {"--text", ExportForm::Text},
      {"--html", ExportForm::Html},
      {"--markdown", ExportForm::Markdown}};
  std::optional<ExportForm> form;
  size_t named = 0;
  for (const auto& [option, value] : kForms) {
    size_t count = std::erase(words, option);
    if (count > 0) form = value;
    named += count;
  }
  if (named != 1) throw UsageError("export needs one of --text, --html and --markdown");
  return *form;
}

// The plain text comes from the viewer's own code, so it is the text a document piped into a
// file gives; the other forms are made from the same walk through the menus.
int exportDocument(Arguments args) {
  ExportForm form = takeExportForm(args.positional);
  for (const std::string& word : args.positional)
    if (word.size() > 1 && word[0] == '-') throw UsageError("unknown option " + word);
  bool toFile = !args.output.empty() && args.output != "-";
  if (toFile && args.positional.size() == 1)
    refuseOverwriting(args.output, "document", args.positional[0]);
  loadForTool("export", args);
  const std::string& path = args.positional[0];
  if (!openDocument(path.c_str())) throw ToolError(path, "no document in the file");
  std::string text;
  if (form == ExportForm::Text)
    writePlainText({appendToString, &text});
  else if (form == ExportForm::Html)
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

struct Command {
  const char* name;
  const char* help;
  Accepts accepts;
};

constexpr Command kCommands[] = {{"build", kBuildHelp, {true, true}},
                                 {"view", kViewHelp, {false, false, true}},
                                 {"dump", kDumpHelp, {}},
                                 {"extract", kExtractHelp, {true, false}},
                                 {"export", kExportHelp, {true, false, true}}};

int runCommand(const Command& command, int argc, char** argv, const char* argv0) {
  Arguments args = parseArguments(argc, argv, command.accepts);
  if (args.help) return std::fputs(command.help, stdout), 0;
  std::string_view name = command.name;
  if (name == "build") return build(args, argv0);
  if (name == "view") return view(args);
  if (name == "dump") return dump(args);
  if (name == "export") return exportDocument(args);
  return extract(args);
}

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
    return runCommand(*command, argc - 2, argv + 2, argv[0]);
  } catch (const UsageError& error) {
    report(error.diagnostic());
    std::fprintf(stderr, "Try 'selfdoc %s--help'.\n",
                 command ? (std::string(command->name) + " ").c_str() : "");
    return kBadUsage;
  } catch (const ToolError& error) {
    report(error.diagnostic());
    return kBadInput;
  }
}
