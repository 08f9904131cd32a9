// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Parsing of the tool's options.
#include "snapshot/options.h"

#include <getopt.h>
#include <limits.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <system_error>

#include "scene/scene.h"
#include "snapshot/pending_file.h"

// The device's screen, pixels: the size drawn unless --size says otherwise.
static const int defaultWidth = 240;
static const int defaultHeight = 320;

// Where the pictures go unless --output says otherwise, in the current folder.
static const char defaultStill[] = "quillmere.png";
static const char defaultAnimation[] = "quillmere.gif";

// Builds the text from the constants that parseOptions works with, so the default size, frames,
// paths and pass count shown follow a change to them. The 30 ms a frame, the factor of two in the
// room estimate and the description of each pass are plain text here and must be edited by hand
// when the code behind them changes.
std::string helpText(void)
{
    const std::string size = std::to_string(defaultWidth) + "x" + std::to_string(defaultHeight);
    const std::string lastFrame = std::to_string(INT_MAX);
    const std::string period = std::to_string(bouncePeriod);
    // The same range that parseOptions fills in when --animate comes without --frames.
    const std::string wholeBounce = "0-" + std::to_string(bouncePeriod - 1);
    const std::string passes = std::to_string(passCount);
    return "Usage: quillmere-snapshot [OPTION]...\n"
        "Draws frames of the Quillmere scene in an offscreen OpenGL ES 1.1 context (EGL, no X\n"
        "server) and writes them as PNG pictures, or all together as one animated GIF.\n"
        "Frame N is the picture drawn after N animation steps from the initial pose; the\n"
        "cube's bounce repeats every " + period + " steps.\n"
        "\n"
        "  -s, --size WxH      picture size in pixels (default " + size + ", the device's screen);\n"
        "                      at most what the GL and its pbuffers can draw\n"
        "  -f, --frames LIST   frame numbers, separated by commas, each a number N or a range\n"
        "                      FIRST-LAST, from 0 to " + lastFrame + " (default 0; with --animate\n"
        "                      " + wholeBounce + ", one whole bounce); they are drawn in ascending order,\n"
        "                      each once\n"
        "  -a, --animate       write the frames as one animated GIF that loops forever, 30 ms\n"
        "                      a frame, instead of a PNG picture each\n"
        "  -o, --output PATH   the file to write (default " + defaultStill + ", or " + defaultAnimation +
        " with\n"
        "                      --animate); several PNG frames go to PATH with -N put before the\n"
        "                      extension: --frames 0,51 -o shot.png writes shot-0.png, shot-51.png;\n"
        "                      - writes the one picture (a single PNG frame, or the GIF) to\n"
        "                      standard output, and is refused for several PNG frames\n"
        "  -p, --passes N      draw each frame as it stands after its first N passes, 1 to " + passes + "\n"
        "                      (default " + passes + ", the whole frame): 1, the floor's stencil mask, in\n"
        "                      white on black; 2, the cube's mirror image, inside that mask; 3, the\n"
        "                      floor blended over it; 4, the cube itself on top; not 1 with --animate\n"
        "  -q, --quiet         no progress line; without it, a run that lasts more than a second\n"
        "                      shows one on standard error when that is a terminal that TERM\n"
        "                      names (not unset, empty or dumb): the frames done of all, the\n"
        "                      rate and the time left, erased at the end\n"
        "  -h, --help          show this help and exit\n"
        "  -V, --version       show the version and exit\n"
        "\n"
        "Every destination is checked before anything is written: an existing folder, or a folder\n"
        "that is missing or not writable, is refused and nothing changes. Every file is written\n"
        "under a temporary name (.quillmere-XXXXXX) in its own folder and renamed into place once\n"
        "all of them are complete; if one cannot be put in place, the files already replaced are\n"
        "put back, so a failed run leaves every destination as it found it.\n"
        "Before drawing, the room left on each destination's file system, in blocks and in files,\n"
        "is checked against what the run's files take together (all are kept until the end): when\n"
        "even the most they can take fits, the run goes ahead; when not even one block a file fits,\n"
        "or not enough files, it is refused at once; otherwise the first frame is drawn and written\n"
        "in memory, each frame is reckoned at twice its bytes, and the run is refused if that does\n"
        "not fit. A refusal ends with exit 1, and nothing is written. A run that passes the check\n"
        "and still fills the disk ends with exit 1, leaving no new file and no temporary.\n"
        "Sizes are in powers of 1024, as df -h counts them: KiB, MiB, GiB, TiB.\n"
        "A device, a FIFO or standard output is not measured.\n"
        "A symbolic link is followed: the file it names is replaced and the link kept. An existing\n"
        "device or FIFO is opened and written directly; nothing is renamed over it.\n"
        "A file-size limit (ulimit -f) makes the write fail (\"File too large\"), with exit 1.\n"
        "SIGINT, SIGTERM or SIGHUP stops the tool at any point with no new file and no temporary\n"
        "left; it then ends by that signal (status 128 + its number in a shell).\n"
        "Messages show control characters and backslashes escaped (\\n, \\t, \\x1b, \\\\), so that\n"
        "each stays one line.\n"
        "Exit status: 0 when done, 1 when drawing or writing failed, 2 on bad input.\n";
}

std::string versionText(void)
{
    // The version is joined to its neighbours as adjacent string literals, so QUILLMERE_VERSION
    // must be defined as a quoted string.
    return "quillmere-snapshot (Quillmere) " QUILLMERE_VERSION "\n";
}

// The options that getopt_long knows, long and short.
static const option longOptions[] = {
    { "size", required_argument, nullptr, 's' },
    { "frames", required_argument, nullptr, 'f' },
    { "animate", no_argument, nullptr, 'a' },
    { "output", required_argument, nullptr, 'o' },
    { "help", no_argument, nullptr, 'h' },
    { "quiet", no_argument, nullptr, 'q' },
    { "passes", required_argument, nullptr, 'p' },
    { "version", no_argument, nullptr, 'V' },
    { nullptr, 0, nullptr, 0 },
};

// The leading colon makes getopt_long tell a missing value (':') from an unknown option ('?').
static const char shortOptions[] = ":s:f:ao:hqp:V";

// The text in double quotes, as every message shows a value.
static std::string quoted(const std::string &text)
{
    // Control characters in the text stay raw here; report in main.cpp escapes the whole message
    // once, when it prints it.
    return "\"" + text + "\"";
}

// Accepts decimal digits alone, so a success leaves *value between 0 and INT_MAX, and leading
// zeros are allowed: "007" gives 7. On failure *value keeps what it held and *why says what was
// wrong with the text, without naming the option, which the callers put in front.
bool parseNumber(const std::string &text, int *value, std::string *why)
{
    // Checked by hand because from_chars would take a leading minus and would stop quietly at the
    // first other character, reading "12abc" as 12.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The empty text needs its own test, since all_of is true for an empty range.
    if (text.empty() || !std::all_of(text.begin(), text.end(), digit)) {
        *why = quoted(text) + " is not a whole number";
        return false;
    }
    // Digits alone leave from_chars one way to fail: a number beyond int.
    if (std::from_chars(text.data(), text.data() + text.size(), *value).ec != std::errc()) {
        *why = quoted(text) + " is too large (at most " + std::to_string(INT_MAX) + ")";
        return false;
    }
    return true;
}

// Reads WxH, two positive whole numbers.
static bool parseSize(const std::string &text, Options *options, std::string *error)
{
    const std::string prefix = "--size " + quoted(text) + ": ";
    // Splits at the first x, so a second one lands in the height: "240x320x2" leaves "320x2",
    // which parseNumber refuses. A capital X does not count as a separator.
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        *error = prefix + "expected WxH, such as 240x320";
        return false;
    }
    std::string why;
    // The || stops at the first bad half, so why tells of that one. A missing half is an empty
    // text, which parseNumber refuses: "x320" is reported as "" not being a whole number.
    if (!parseNumber(text.substr(0, x), &options->width, &why) ||
        !parseNumber(text.substr(x + 1), &options->height, &why)) {
        *error = prefix + why + "; expected WxH, such as 240x320";
        return false;
    }
    // With no sign accepted, zero is the one value below 1 that gets this far. The upper limit
    // depends on the GL, so drawAndWrite checks it once a context is open.
    if (options->width == 0 || options->height == 0) {
        *error = prefix + "the width and height must be at least 1";
        return false;
    }
    return true;
}

// Reads one item of a frame list: N, or FIRST-LAST with FIRST no greater than LAST.
static bool parseFrameItem(const std::string &item, FrameRange *range, std::string *why)
{
    // Caught before the split below, which would cut "-5" into an empty first number and "5" and
    // so complain of "" instead of the sign.
    if (!item.empty() && item[0] == '-') {
        *why = quoted(item) + " is negative; frames are numbered from 0";
        return false;
    }
    // The first dash splits the item. Whatever else is malformed ends up in a half that
    // parseNumber refuses: "5-" leaves an empty last number, "1-2-3" leaves "2-3".
    const size_t dash = item.find('-');
    if (dash == std::string::npos) {
        if (!parseNumber(item, &range->first, why))
            return false;
        // A single frame N is kept as the range N-N, so later code has one form to deal with.
        range->last = range->first;
        return true;
    }
    if (!parseNumber(item.substr(0, dash), &range->first, why) ||
        !parseNumber(item.substr(dash + 1), &range->last, why))
        return false;
    // Equal ends pass: 7-7 is frame 7 alone.
    if (range->first > range->last) {
        *why = "the range " + quoted(item) + " runs backwards";
        return false;
    }
    return true;
}

// Reads a comma-separated list of frame items into ascending ranges that neither overlap nor
// touch, so that every frame is drawn once.
static bool parseFrames(const std::string &text, Options *options, std::string *error)
{
    std::vector<FrameRange> ranges;
    size_t start = 0;
    // Takes one item a turn. An empty list, a doubled comma or a trailing one yields an empty
    // item, which parseNumber refuses; after a trailing comma start equals the text's size, where
    // substr still gives an empty string instead of throwing.
    for (;;) {
        const size_t comma = text.find(',', start);
        // The last item has no comma after it; npos as the length makes substr run to the end.
        const size_t length = comma == std::string::npos ? std::string::npos : comma - start;
        const std::string item = text.substr(start, length);
        FrameRange range;
        std::string why;
        if (!parseFrameItem(item, &range, &why)) {
            *error = "--frames " + quoted(text) + ": " + why;
            return false;
        }
        ranges.push_back(range);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Sorting by the first frame lets one pass merge the ranges, as each can then meet just the
    // newest merged one. The order among equal first frames does not matter, because the merge
    // keeps the greater last.
    std::sort(ranges.begin(), ranges.end(),
              [](const FrameRange &a, const FrameRange &b) { return a.first < b.first; });
    // A repeated --frames replaces the earlier list instead of adding to it.
    options->frames.clear();
    // For "5-9,0-3,4,7-8" the sorted ranges are 0-3, 4-4, 5-9 and 7-8. The 4 touches 0-3 and makes
    // 0-4, 5-9 touches that and makes 0-9, and 7-8 lies inside, where the max keeps 9 from
    // shrinking to 8. The result is the one range 0-9.
    for (const FrameRange &range : ranges) {
        // Compared in long long: last + 1 overflows when last is INT_MAX.
        if (!options->frames.empty() && range.first <= (long long)options->frames.back().last + 1)
            options->frames.back().last = std::max(options->frames.back().last, range.last);
        else
            options->frames.push_back(range);
    }
    return true;
}

// Reads how many of the frame's passes to draw: a whole number from 1 to passCount.
static bool parsePasses(const std::string &text, Options *options, std::string *error)
{
    const std::string expected = "expected 1 to " + std::to_string(passCount) + ", the passes drawn";
    std::string why;
    if (!parseNumber(text, &options->passes, &why)) {
        *error = "--passes " + quoted(text) + ": " + why + "; " + expected;
        return false;
    }
    // parseNumber has let 0 through, so the lower bound needs checking here too.
    if (options->passes < 1 || options->passes > passCount) {
        *error = "--passes " + quoted(text) + ": " + expected;
        return false;
    }
    return true;
}

// The message for what getopt_long rejected: ':' for a missing value, '?' for anything else.
static std::string rejected(int result, const char *argument)
{
    // The argument is the one getopt_long has just finished with, so a value missing at the end of
    // the command line is blamed on the option that wanted it.
    if (result == ':')
        return "option " + quoted(argument) + " needs a value (see --help)";
    // optopt names the option's own letter when a known option was given a value.
    if (optopt == 'a' || optopt == 'h' || optopt == 'q' || optopt == 'V')
        return "option " + quoted(argument) + " takes no value (see --help)";
    // An unknown short option is named by its letter, since several letters can share one
    // argument. For an unknown long option optopt is 0, and the whole argument is quoted below.
    if (optopt != 0)
        return "unknown option " + quoted(std::string("-") + (char)optopt) + " (see --help)";
    return "unknown option " + quoted(argument) + " (see --help)";
}

// Starts from the defaults and lets each option overwrite its field, so the last of a repeated
// option wins, and the first bad one ends the parse. Whatever depends on two options together is
// settled after the loop, so their order on the command line does not matter. When it returns
// false, *options may be partly filled and must not be used.
bool parseOptions(int argc, char **argv, Options *options, std::string *error)
{
    *options = Options{ defaultWidth, defaultHeight, {}, false, "", false, false, false, passCount };
    // Note what was given, because the defaults for both depend on --animate, which may come later
    // on the line.
    bool framesGiven = false, outputGiven = false;
    // Keeps getopt_long from printing messages of its own, so that the caller's report is the one
    // line of error.
    opterr = 0;
    int result;
    // Each long option returns its short letter, so both forms share one case and the index of the
    // long option is not needed.
    while ((result = getopt_long(argc, argv, shortOptions, longOptions, nullptr)) != -1) {
        switch (result) {
        case 's':
            if (!parseSize(optarg, options, error))
                return false;
            break;
        case 'f':
            if (!parseFrames(optarg, options, error))
                return false;
            framesGiven = true;
            break;
        case 'a':
            options->animate = true;
            break;
        case 'o':
            // An empty path is refused here, while it can still be told apart from a missing
            // --output.
            if (*optarg == '\0') {
                *error = "--output \"\": the path is empty";
                return false;
            }
            options->output = optarg;
            outputGiven = true;
            break;
        // Parsing goes on after --help and --version, so a mistake elsewhere on the line is still
        // reported instead of the text.
        case 'h':
            options->help = true;
            break;
        case 'q':
            options->quiet = true;
            break;
        case 'V':
            options->version = true;
            break;
        case 'p':
            if (!parsePasses(optarg, options, error))
                return false;
            break;
        // Both ':' and '?' arrive here; optind has moved past the rejected argument, hence the -
        // 1.
        default:
            *error = rejected(result, argv[optind - 1]);
            return false;
        }
    }
    // What remains from optind on is no option, and the tool takes no other arguments; the first
    // of them is named.
    if (optind < argc) {
        *error = "unexpected argument " + quoted(argv[optind]) + " (see --help)";
        return false;
    }
    // The bounce stops one frame short of its period because frame bouncePeriod has the pose of
    // frame 0 again, and a looping GIF would show it twice running.
    if (!framesGiven)
        options->frames = { { 0, options->animate ? bouncePeriod - 1 : 0 } };
    if (!outputGiven)
        options->output = options->animate ? defaultAnimation : defaultStill;
    if (options->animate && options->passes == 1) {
        *error = "--passes \"1\" with --animate: the stencil mask does not move, and the animation's "
                 "palette has no white for it; draw it as a PNG";
        return false;
    }
    // Counts frames, not list items: "0-3" is one range but four pictures and is refused, while
    // "5,5" has been merged into one frame and is allowed. An animation goes out as a single file
    // whatever its count.
    if (options->output == standardOutputName && !options->animate && frameCount(options->frames) > 1) {
        *error = "--output \"-\": several PNG frames cannot all go to standard output";
        return false;
    }
    return true;
}

// Relies on ranges that do not overlap, as parseFrames leaves them; a shared frame would be
// counted twice. No ranges give 0.
long long frameCount(const std::vector<FrameRange> &frames)
{
    long long count = 0;
    // The cast comes before the subtraction and the + 1 because 0 to INT_MAX is 2,147,483,648
    // frames, one more than a 32-bit int holds.
    for (const FrameRange &range : frames)
        count += (long long)range.last - range.first + 1;
    return count;
}

// A binary search, which needs the ranges in ascending order and apart, as parseFrames leaves
// them. It finds the first range that starts after frame, so that just the range before it can
// hold frame. With 0-3 and 10-12, frame 5 finds 10-12, steps back to 0-3 and fails as 5 is above
// 3; frame 10 finds the end, steps back to 10-12 and is held.
bool holdsFrame(const std::vector<FrameRange> &frames, int frame)
{
    const auto after = std::upper_bound(frames.begin(), frames.end(), frame,
                                        [](int value, const FrameRange &range) { return value < range.first; });
    // The test against begin must come first: when the list is empty or frame lies before every
    // range, there is no earlier range for std::prev to reach.
    return after != frames.begin() && frame <= std::prev(after)->last;
}
