#pragma once

// The in-game help of one language: the pages under "help/<language>/",
// written in a small line-based markup, read into chapters and sections with
// anchors, and rendered one chapter at a time into the bracket-tag markup of
// the game's rich texts. A book never changes after it has been read.
//
// The page markup, line by line:
//   # Title {#id}         chapter (## and ### are sections, "chapter.name")
//   - item / * item       bulleted list;  1. item  numbered list (from 1)
//   | a | b |             table rows, the first row bold; |---| rows dropped
//   ![caption](name)      picture from help/images/
//   > text                tip
// and inside a line: [text](#id) links, :name: icons, **bold**, *italic*.
// Page text never becomes markup of its own: every "[" is escaped.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class HelpBook {
public:
    static constexpr std::string_view PAGE_FOLDER = "help/";
    static constexpr std::string_view IMAGE_FOLDER = "help/images/";
    static constexpr std::string_view ICON_FOLDER = "ui/icons/";
    static constexpr std::array<std::string_view, 2> LANGUAGES = {"hu", "en"};
    static constexpr std::string_view DEFAULT_LANGUAGE = "hu";
    static constexpr int MAX_IMAGE_WIDTH = 780;
    static constexpr int ICON_SIZE = 22;
    static constexpr std::string_view COLOR_SECTION = "ffc72c";
    static constexpr std::string_view COLOR_LINK = "8ec5ff";
    static constexpr std::string_view COLOR_TIP = "a8d8ff";
    static constexpr std::string_view COLOR_CAPTION = "9aa5b8";

    // The two messages of a malformed page; the player never sees them.
    static constexpr std::string_view ERROR_SECTION_FIRST = "Súgó: alfejezet fejezet előtt: ";
    static constexpr std::string_view ERROR_DUPLICATE_ID = "Súgó: kétszer szereplő azonosító: ";

    struct Section {
        std::string id;
        std::string title;
        int level = 2;
    };
    struct Chapter {
        std::string id;
        std::string title;
        std::vector<std::string> lines;  // its own heading line first
        std::vector<Section> sections;
    };
    struct Rendered {
        std::string bbcode;                     // one paragraph per line
        std::map<std::string, int> paragraphs;  // heading id -> paragraph index
    };

    std::vector<Chapter> chapters;
    std::map<std::string, int> anchors;
    std::map<std::string, std::string> titles;
    std::string language = std::string(DEFAULT_LANGUAGE);

    // The book of the player's language, or of the default one when the
    // language has no help.
    static HelpBook current();
    static HelpBook load_language(std::string_view code);

    bool has_anchor(std::string_view id) const;
    int chapter_of(std::string_view id) const;
    std::string chapter_id_of(std::string_view id) const;
    std::string first_anchor() const;

    // `chapter_index` must be the index of an existing chapter.
    Rendered render(int chapter_index) const;
    std::string image_path(std::string_view name) const;
    static int image_width(const std::string& path);

    // The rendered markup as Qt rich text for the help window: one block per
    // paragraph, a named anchor at every heading, pictures and icons as
    // images with their absolute paths.
    static std::string to_html(const Rendered& rendered);

    // The name rules of the markup. They also keep every file the pages can
    // name inside its own folder.
    static bool is_id(std::string_view text);
    static bool is_picture_name(std::string_view text);
    static bool is_icon_name(std::string_view text);

private:
    struct Heading {
        int level = 0;
        std::string title;
        std::string id;
    };
    struct RenderState;
    static bool _heading(std::string_view line, Heading& heading);

    void _parse(std::string_view text);
    void _add_heading(const Heading& heading);
    void _block(std::string_view line, RenderState& state) const;
    std::string _table(const std::vector<std::string>& rows) const;
    bool _picture(std::string_view line, RenderState& state) const;
    std::string _inline(std::string_view text) const;
};
