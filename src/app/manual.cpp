/*
 * Turns one manual text into plain text for --help or roff for the man page. manual() reads
 * kManual line by line, gathers an item or a paragraph until something ends it, and hands the
 * finished piece to a Writer, whose two subclasses differ in layout alone. At the @options, @sim
 * and @check lines it takes the options from the CLI::App itself, so the lists follow what main
 * registered, with kValueNames supplying words for their values. The writers build the whole text
 * in memory and give it out through finish(), which must be the last call.
 */
#include "app/manual.h"

#include <CLI/CLI.hpp>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/version.h"

namespace tv {

namespace {

// The manual's prose. Markup, one construct per line: "# " a section, "> " a line kept as it is
// (synopsis), "- " the term of an item whose description follows on lines indented by two
// spaces, a blank line between paragraphs, "@options", "@sim" and "@check" where the options the
// command line knows are listed, "@version" for this build's version.
constexpr std::string_view kManual = R"(# NAME
talvon - Talvon Fighter, a vertical-scrolling shoot-'em-up

# SYNOPSIS
> talvon [--scene N|FILE] [--attract-after S] [--settings-file FILE]
>        [--frames N] [--log]
> talvon --screenshot FILE --frames N [--scene N|FILE]
> talvon --headless --autopilot [--minutes M] [--scene N|FILE]
>        [--record FILE] [--shots DIR] [--shots-scale S]
>        [--set OWNER.FIELD=VALUE]...
> talvon --headless [--scene N|FILE] [--frames N] [--dump FILE]
>        [--dump-every N]
> talvon --replay FILE [--scene FILE]
> talvon sim --scene N|FILE [--frames N] [--dt S] [--input FILE]
>        [--autopilot] [--dump FILE] [--dump-every N] [...]
> talvon check [FILE...]
> talvon --version | --help

# DESCRIPTION
Talvon Fighter is a vertical-scrolling shoot-'em-up. Steer the fighter by dragging a finger or the mouse, with the arrow keys, WASD or a game controller; hold a finger down, the mouse button, Space or the controller's A to fire. H, P or Escape pause, F11 or Alt+Enter switch to full screen, F12 saves a picture of the screen.

Without options talvon opens a 960x540 window (it may be resized) on the splash screen. The scenes are numbered by the build list: 0 the splash, 2 the title, 4 the first stage. Left alone for 30 seconds, the title hands the screen to the attract mode, in which the autopilot plays the first stage in a game of its own until a key, a click or a touch.

# MODES
- talvon [--scene N|FILE]
  The game in a window, as above. Without a display (neither DISPLAY nor WAYLAND_DISPLAY is set, or SDL finds none) it plays the headless demo instead.
- --screenshot FILE --frames N
  Runs N steps of 1/60 s in the window, or offscreen when there is no display, and saves the last frame as a PNG picture.
- --headless --autopilot
  The headless demo: the autopilot plays from the splash screen (or --scene) for --minutes of game time as fast as the machine can, prints a line per scene and a summary, and saves a picture 2.5 s into every scene and at the end in the --shots folder.
- --headless
  Runs the start scene in the headless simulator for --frames steps (600 by default), with no input.
- --replay FILE
  Plays a recording made with --record back without a window and checks the game's state after every second of game time. A recording plays back only on the version of the game that made it.
- sim
  Runs a scene headless, optionally driven by an input script, and writes the game's state as JSON Lines: the tool for testing scenes and rules.
- check
  Validates scene files (by default every bundled scene) and names the file, the entity and the field of every error.

# OPTIONS
@options

# SIM OPTIONS
@sim

# CHECK OPERANDS
@check

# FILES
- ~/.local/share/talvon/talvon-fighter/settings.json
  The stored values: the best score, the stage to resume, the game speed, the options and the window's size. Written atomically; the previous good copy is kept as settings.json.bak, and a damaged file is moved aside to settings.json.bad. The folder follows XDG_DATA_HOME. --settings-file names another file; sim uses a fresh temporary one unless given.
- ~/.local/share/talvon/talvon-fighter/screenshot-DATE-TIME.png
  The pictures F12 saves.
- ~/.cache/talvon-fighter/
  The pictures and sounds the game draws and synthesises on first use, kept for the next start, one folder per build of the program. It follows XDG_CACHE_HOME; deleting it is always safe.
- PREFIX/share/talvon-fighter/scenes/
  The scenes and their build list (buildlist.json), found beside the installed program (PREFIX/bin/talvon).
- /usr/share/fonts/truetype/dejavu/
  The DejaVu fonts the text is drawn with (fonts-dejavu-core).
- $TMPDIR/talvon-demo-XXXXXX/
  The headless demo's pictures when --shots is not given; they are kept for you to look at.

# ENVIRONMENT
- TALVON_DATA_DIR
  A folder holding scenes/buildlist.json to play instead of the installed scenes.
- TALVON_FONT_DIR
  A folder of DejaVu fonts to use instead of /usr/share/fonts/truetype/dejavu.
- XDG_DATA_HOME
  Where the settings and screenshots go (default ~/.local/share).
- XDG_CACHE_HOME
  Where the drawn pictures and sounds are kept (default ~/.cache).
- HOME
  The base of the default folders above.
- DISPLAY, WAYLAND_DISPLAY
  The display of the window; with neither set, talvon plays the headless demo (or, with --screenshot, draws offscreen).
- SDL_VIDEODRIVER
  SDL's video driver; when set, even an offscreen or dummy driver is used rather than the headless demo.
- SDL_RENDER_DRIVER
  SDL's renderer; when set, it is used even where talvon would pick SDL's software renderer.
- SDL_AUDIODRIVER
  SDL's sound driver ("dummy" for silence). Without a sound device the game plays silently.
- TALVON_LOG
  Set to anything but 0: the game's own debug lines go to standard error, as with --log.
- TALVON_ART_TIMES
  Set to anything but 0: every frame that made pictures logs on standard error the milliseconds spent drawing, reading back, resampling, turning, uploading and waiting for them.
- TMPDIR
  Where the headless demo makes its picture folder and sim its settings folder (default /tmp).

# EXIT STATUS
- 0
  Success: the game was closed, the demo or the simulation ran, every scene checked is valid, the replay gave the same states.
- 1
  A scene file with errors (check), a replay whose states differ from the recorded ones, an error screen in the demo, or the game's data is missing.
- 2
  A bad command line, or a file that cannot be read, written or used (a recording of another version among them).
- 3
  No window could be opened for --screenshot, not even offscreen.

# VERSION
@version

# SEE ALSO
The files under /usr/share/doc/talvon-fighter/ (or docs/ of the source tree): how to play, the scene format and the simulator.
)";

// The value each option takes, in the manual's words (CLI11 knows only types).
const std::map<std::string, std::string, std::less<>> kValueNames = {
    {"--scene", "N|FILE"},
    {"--frames", "N"},
    {"--screenshot", "FILE"},
    {"--dump", "FILE"},
    {"--dump-every", "N"},
    {"--settings-file", "FILE"},
    {"--attract-after", "SECONDS"},
    {"--minutes", "M"},
    {"--record", "FILE"},
    {"--replay", "FILE"},
    {"--shots", "DIR"},
    {"--shots-scale", "S"},
    {"--set", "OWNER.FIELD=VALUE"},
    {"--dt", "SECONDS"},
    {"--input", "FILE"},
    {"--setting", "KEY=VALUE"},
    {"--screen", "WxH"},
    {"--ads", "RESULT"},
};

struct Item {
    std::string term, text;
};

// Builds one item per visible option: --scene gives the term "--scene N|FILE", with its
// description as the text.
std::vector<Item> optionItems(const CLI::App& app) {
    std::vector<Item> items;
    for (const CLI::Option* o : app.get_options()) {
        if (o->get_group().empty()) continue;                         // hidden
        if (app.get_parent() && o->get_name() == "--help") continue;  // said once, for talvon
        std::string term;
        if (o->get_positional()) {
            term = "FILE...";
        } else {
            // get_name(false, true) joins all the names with bare commas, so "-h,--help" becomes
            // "-h, --help".
            for (char c : o->get_name(false, true))
                term += c == ',' ? std::string(", ") : std::string(1, c);
            // Looked up by the option's main name alone, so --scene, --frames and --dump share an
            // entry between talvon and sim. An option not in the map shows CLI11's type name; a
            // flag has none and stands alone.
            const auto v = kValueNames.find(o->get_name());
            const std::string value = v != kValueNames.end() ? v->second : o->get_type_name();
            if (!value.empty()) term += " " + value;
        }
        items.push_back({term, o->get_description()});
    }
    return items;
}

// Given a filter, get_subcommands searches all registered commands; without one it returns only
// those parsed, and a plain --help has none. The result is null for an unknown name.
const CLI::App* subcommand(const CLI::App& app, const std::string& name) {
    for (const CLI::App* s : app.get_subcommands([](const CLI::App*) { return true; }))
        if (s->get_name() == name) return s;
    return nullptr;
}

// The manual as sections of paragraphs, items and kept lines, whatever the output.
class Writer {
public:
    virtual ~Writer() = default;
    virtual void section(std::string_view title) = 0;
    // The views are good only during the call, so a writer copies what it needs into its output.
    virtual void paragraph(std::string_view text) = 0;
    virtual void kept(std::string_view line) = 0;
    virtual void item(std::string_view term, std::string_view text) = 0;
    virtual std::string finish() = 0;
};

// Plain text for a terminal: headings flush left, text indented seven and wrapped at 80.
class TextWriter : public Writer {
public:
    // A blank line goes before each heading but the first. Setting first_ lets the text below the
    // heading follow it directly.
    void section(std::string_view title) override {
        if (!out_.str().empty()) out_ << "\n";
        out_ << title << "\n";
        first_ = true;
    }
    void paragraph(std::string_view text) override {
        gap();
        wrap(text, 7);
    }
    // No wrap(), as the line breaks matter, and no gap(), so the synopsis lines stay together.
    void kept(std::string_view line) override { out_ << std::string(7, ' ') << line << "\n"; }
    void item(std::string_view term, std::string_view text) override {
        gap();
        out_ << std::string(7, ' ') << term << "\n";
        wrap(text, 11);
    }
    std::string finish() override { return out_.str(); }

private:
    void gap() {
        if (!first_) out_ << "\n";
        first_ = false;
    }
    // Breaks at white space and folds runs of it into one space. `col` counts the bytes on the
    // current line, indent included; 0 means nothing is on it yet. A word longer than the line is
    // not split but gets a line of its own.
    void wrap(std::string_view text, std::size_t indent) {
        std::size_t col = 0;
        std::istringstream words{std::string(text)};
        for (std::string w; words >> w;) {
            // The 1 is the space before the word, and 79 the last column used: at col 73 a
            // five-letter word ends at 79 and fits, at col 74 it would reach 80 and moves to the
            // next line.
            if (col > 0 && col + 1 + w.size() > 79) {
                out_ << "\n";
                col = 0;
            }
            if (col == 0) {
                out_ << std::string(indent, ' ') << w;
                col = indent + w.size();
            } else {
                out_ << " " << w;
                col += 1 + w.size();
            }
        }
        out_ << "\n";
    }
    std::ostringstream out_;
    bool first_ = true;
};

// roff for man(7).
class RoffWriter : public Writer {
public:
    explicit RoffWriter(std::string_view version) {
        out_ << ".TH TALVON 6 \"\" \"Talvon Fighter " << version << "\" \"Games\"\n";
    }
    void section(std::string_view title) override {
        endKept();
        out_ << ".SH " << escape(title) << "\n";
    }
    void paragraph(std::string_view text) override {
        endKept();
        out_ << ".PP\n" << escape(text) << "\n";
    }
    void kept(std::string_view line) override {
        // .nf turns filling off, so the line breaks are kept. inKept_ makes a run of kept lines
        // share one .nf.
        if (!inKept_) out_ << ".nf\n";
        inKept_ = true;
        out_ << escape(line) << "\n";
    }
    void item(std::string_view term, std::string_view text) override {
        endKept();
        // After .TP the next line is the tag and what follows it the indented text, so the term
        // needs a line to itself.
        out_ << ".TP\n.B " << escape(term) << "\n" << escape(text) << "\n";
    }
    std::string finish() override {
        endKept();
        return out_.str();
    }

private:
    // Section, paragraph, item and finish call this first: without .fi the text after a synopsis
    // would stay unfilled. It does nothing when no block is open.
    void endKept() {
        if (inKept_) out_ << ".fi\n";
        inKept_ = false;
    }
    // Backslashes and hyphens escaped; a line never starts with a control character.
    static std::string escape(std::string_view s) {
        // One pass over the input, so the backslashes it adds are not escaped again: "--dt"
        // becomes "\-\-dt". A bare hyphen may be set as a typographic one, which spoils options
        // copied from the page.
        std::string r;
        for (char c : s) {
            if (c == '\\') r += "\\e";
            else if (c == '-') r += "\\-";
            else r += c;
        }
        // A line that starts with a dot or an apostrophe would be read as a request; the
        // zero-width \& in front prevents it. Only the first character is looked at, so `s` must
        // be a single line.
        if (!r.empty() && (r[0] == '.' || r[0] == '\'')) r.insert(0, "\\&");
        return r;
    }
    std::ostringstream out_;
    bool inKept_ = false;
};

}  // namespace

std::shared_ptr<CLI::FormatterBase> manualFormatter() {
    // CLI11 passes the command whose help was asked for. Climbing to the root first makes "talvon
    // sim --help" print the whole manual, just as "talvon --help" does.
    return std::make_shared<CLI::FormatterLambda>(
        [](const CLI::App* app, std::string, CLI::AppFormatMode) {
            while (app->get_parent()) app = app->get_parent();
            return manual(*app, ManualFormat::Text);
        });
}

// Handles one line of kManual at a time; markup is known by how the line starts. `app` must have
// its options and commands registered, but need not have been parsed.
std::string manual(const CLI::App& app, ManualFormat format) {
    std::unique_ptr<Writer> w;
    if (format == ManualFormat::Roff) w = std::make_unique<RoffWriter>(versionText());
    else w = std::make_unique<TextWriter>();
    auto items = [&](const CLI::App* a) {
        if (!a) return;
        for (const Item& i : optionItems(*a)) w->item(i.term, i.text);
    };
    std::istringstream lines{std::string(kManual)};
    std::string line, para;
    // Empty while no item is open; otherwise [0] is the term and [1], once a description line has
    // come, the text.
    std::vector<std::string> pending;  // an item's term and text
    // Writes out what has been gathered, if anything, so a second call in a row does nothing. The
    // item goes first: unindented text that follows an item without a blank line lands in `para`
    // while the item is still pending.
    auto flush = [&] {
        if (!pending.empty()) w->item(pending[0], pending.size() > 1 ? pending[1] : "");
        pending.clear();
        if (!para.empty()) w->paragraph(para);
        para.clear();
    };
    while (std::getline(lines, line)) {
        if (line.rfind("# ", 0) == 0) {
            flush();
            w->section(line.substr(2));
        } else if (line.rfind("> ", 0) == 0) {
            flush();
            w->kept(line.substr(2));
        } else if (line.rfind("- ", 0) == 0) {
            flush();
            pending = {line.substr(2)};
        } else if (line.rfind("  ", 0) == 0 && !pending.empty()) {
            // The first indented line becomes the text and later ones join it with a space: "-
            // sim" and "  Runs a scene" give {"sim", "Runs a scene"}. With no open item, an
            // indented line is not taken here and ends up in the paragraph.
            if (pending.size() == 1) pending.push_back(line.substr(2));
            else pending[1] += " " + line.substr(2);
        } else if (line == "@options") {
            flush();
            items(&app);
        } else if (line == "@sim" || line == "@check") {
            flush();
            // Without its @ the line is the command's name, so it must match the one given to
            // add_subcommand.
            items(subcommand(app, line.substr(1)));
        } else if (line == "@version") {
            flush();
            w->paragraph("Talvon Fighter " + versionText() + ".");
        } else if (line.empty()) {
            flush();
        } else {
            para += (para.empty() ? "" : " ") + line;
        }
    }
    // The last block may have no blank line after it to end it.
    flush();
    return w->finish();
}

}  // namespace tv
