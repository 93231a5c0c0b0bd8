// The state of one layoutParagraph call (internal to the layout). Set-up, the line box and the
// step order are in ParagraphLayouter.cpp; the items in InlineItems.cpp; filling and breaking
// in LineFilling.cpp; closing a line in LineFinishing.cpp; drop cap and list label in
// FirstLineExtras.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layout/LineOrder.h"
#include "layout/ParagraphLayout.h"

namespace nolvar::layout {

enum class ItemKind : std::int32_t { Text = 0, Tab = 1, Break = 2, Image = 3, Field = 4, Equation = 5 };

enum class BreakType : std::int8_t { Line = 0, Page = 1, Column = 2 };

// One word, space chunk or non-text run of the paragraph. Kept slim, since a paragraph holds
// one per word: text is read from the run (`offset` into its text, `end - start` units), and
// the members only pictures need live in a side record.
struct InlineItem {
    ItemKind kind = ItemKind::Text;
    bool isSpace = false; // Text: U+0020 only
    // Text: the second or later piece of a word cut where a line may break inside it (between
    // ideographs): on one line, the pieces make one fragment, as the whole word would.
    bool continuesWord = false;
    BreakType breakType = BreakType::Line;
    int run = 0;
    int start = 0;
    int end = 0;
    int offset = 0;    // Text: where its units begin in the run's text
    int object = -1;   // Image: index into the layouter's `objects`
    const model::CharFormat* format = nullptr; // into the layouter's runFormats
};

// What a picture item adds to its item.
struct InlineObject {
    double width = 0.0; // px
    double height = 0.0;
    std::string mediaId;
    std::u16string alt;
    std::string wrap;
    std::string alignH;
    std::string relH;
    std::string relV;
    std::string alignV;
    double dx = 0.0;
    double dy = 0.0;
};

struct LineBox {
    double start = 0.0;
    double available = 1.0;
};

struct PreparedDropCap {
    std::u16string text;
    model::CharFormat format;
    double width = 0.0;
    double indent = 0.0;
    int lines = 0;
    std::string mode;
    int length = 0;
};

class ParagraphLayouter {
public:
    // `from` > 0: only the text from that position on, continuing after `linesBefore` lines.
    ParagraphLayouter(const model::Block& block, double width, Measurer* measurer, Resolver* resolver,
                      bool hyphenate, int from = 0, int linesBefore = 0);
    ParagraphLayouter(const ParagraphLayouter&) = delete;
    ParagraphLayouter& operator=(const ParagraphLayouter&) = delete;

    ParagraphLayout run();
    LineBox lineBox(int lineIndex) const;

private:
    void collectItems();
    void extractAnchoredObjects();
    void dropItemsBefore(int position);
    void prepareDropCap();
    void prepareListLabel();
    void placeDropCap();
    void placeListLabel();

    void addItem(const InlineItem& item);
    // Text: its units of the run's text; Field and Equation: the run's whole text.
    std::u16string_view itemText(const InlineItem& item) const;
    void addText(const InlineItem& item);
    // The width of a space item's text.
    double spaceWidth(const InlineItem& item, std::u16string_view text);
    // What the words at a run's edges continue into (WordContext.h), found once a run.
    const RunWordContexts& wordContexts(int run);
    // The context of `length` units of a run's text from `from`; none for most.
    std::optional<TextContext> contextOf(int run, std::size_t from, std::size_t length);
    // The width of `length` units of a text item's text from `from`, in their context.
    double itemWidth(const InlineItem& item, std::size_t from, std::size_t length);
    // Gives each text fragment of the finished line the context it was measured in, and makes
    // one fragment of the pieces of a word in runs of one format whose letters reach across
    // the cut: drawn as one text, as in one run (a reader of the PDF then finds the word whole,
    // its marks with it).
    void joinWords(std::vector<LineFragment>& line);
    // The context of a text fragment's units, from the runs of its first and last units.
    std::shared_ptr<const WordContext> fragmentContext(const LineFragment& f, int lastRun);
    // Whether the text item at `index` goes on with the word of the item before it, in another
    // run, where the text allows no break (breaksAtRunCut): only a space, a hyphen or an
    // ideograph makes a cut between runs a place to break, whatever their formats.
    bool continuesAcrossRuns(std::size_t index) const;
    // The width of a text item's whole text, in its context; measuring stops once past `limit`.
    double wholeWidth(const InlineItem& item, double limit);
    // `end` moved past the items that go on with the word of the item at `index`; measuring
    // stops once it passes `limit`.
    double wordEnd(std::size_t index, double end, double limit);
    // Where the word that goes on from `from` units of the item at `index` into later runs takes
    // a hyphen so that its head fits in `room`: after a soft hyphen, or with `syllables` at a
    // syllable found in the whole word from there on, as in one run. None when no break fits.
    struct PlannedHyphen {
        std::size_t item = 0; // the item the head ends in
        int units = 0;        // that item's units kept before the hyphen, from its start
        double hyphen = 0.0;  // the hyphen's width, in that item's format
    };
    std::optional<PlannedHyphen> hyphenateAcrossRuns(std::size_t index, std::size_t from, double room, bool syllables);
    // Whether the item at `index` or a later one of the word that goes on through it holds a
    // soft hyphen. Asked for the items of a word in their order, it reads each of them once
    // however many lines the word takes.
    bool softHyphenAhead(std::size_t index);
    // Cuts the item's text from `consumed` on into lines; with `syllables` its first word's
    // syllables are hyphenation points, as its soft hyphens always are.
    void cutByCharacters(const InlineItem& item, std::u16string_view text, int consumed, int position,
                         bool syllables);
    void addInlineObject(const InlineItem& item);
    // Puts the fragment at the pen and moves the pen past it.
    void placeAtPen(LineFragment& fragment);
    // Places the fragment and adds it to the line.
    void addFragment(LineFragment&& fragment);
    // Adds a text fragment of `length` units of the item's run from `offset` in its text.
    void addTextFragment(const InlineItem& item, int start, int end, std::size_t offset, std::size_t length,
                         double width);
    // The run's text, shared by the fragments cut from it (copied and charged once per run).
    const std::shared_ptr<const std::u16string>& runText(int run);
    void finishLine(int end, bool paragraphEnd);
    void justify(std::vector<LineFragment>& line, double available, double used) const;
    double trailingSpaceWidth(const std::vector<LineFragment>& line);
    int finishedLines() const { return static_cast<int>(lines.size()); }

    const model::Block* block;
    Measurer* measurer;
    Resolver* resolver;
    bool hyphenate;
    int resumeFrom = 0;
    int linesBefore = 0;
    model::ParaFormat para;
    std::string alignment;
    bool mergesAsItGoes = false; // touching text fragments merge as they are added (not justified)
    std::string lineRule;
    double lineMultiplier = 1.0;
    double lineValue = 0.0;
    double leftIndent = 0.0;
    double rightIndent = 0.0;
    double firstLineIndent = 0.0;
    double width = 0.0;
    std::optional<ParagraphDecoration> decoration;
    std::vector<double> tabStops;
    double defaultTab = 48.0;
    SharedFormat paragraphFormat;
    std::vector<SharedFormat> runFormats;
    std::vector<std::shared_ptr<const std::u16string>> runTexts; // filled as fragments need them
    std::vector<std::optional<double>> singleSpaceWidths; // per run, once measured
    bool wordsRunOn = false; // mayRunOnAcrossRuns: without it no run has a context
    std::vector<std::optional<RunWordContexts>> runContexts; // per run, once asked for
    std::vector<int> runStarts; // the paragraph position of each run's first unit, with wordsRunOn
    std::vector<InlineItem> items;
    std::vector<InlineObject> objects;
    bool hasFloating = false; // a picture that is neither inline nor top-and-bottom
    int positionCount = 0;
    std::vector<AnchoredObject> anchored;
    std::optional<PreparedDropCap> dropCap;
    int dropCapLines = 0;
    double dropCapIndent = 0.0;
    std::optional<ListLabel> label;
    model::CharFormat labelFormat;
    double labelWidth = 0.0;
    double labelX = 0.0;
    double labelTextStart = 0.0;
    std::vector<LayoutLine> lines;
    std::vector<LineFragment> fragments;
    double penX = 0.0;
    int lineStart = 0;
    double y = 0.0;
    // Whether a fragment or a break set `lastRun`; its run's format is the last format.
    bool lastFormatSet = false;
    int lastRun = 0;
    bool pendingPageBreak = false;
    bool pendingColumnBreak = false;
    std::optional<SharedFormat> hyphenFormat;
    std::optional<PlannedHyphen> plannedHyphen; // for a later piece of the word being placed
    // The items from `from` to `last` of a word hold no soft hyphen, but perhaps `last` does.
    struct SoftScan {
        std::size_t from = 1;
        std::size_t last = 0;
    } softScan;
    double hyphenWidth = 0.0;
    LineOrder lineOrder;
};

} // namespace nolvar::layout
