#pragma once

// The in-game help reader: a header (help icon, title, Back, Close), the
// contents on the left (every chapter, and the sections of the shown one) and
// the shown chapter's text on the right, scrolled to the topic asked for.
// Links and contents entries move within the help; Back retraces the way.
// The window knows nothing of the game's clock: the HUD, which shows and
// hides it, is the one that stands the game still while it is shown.

#include <QColor>
#include <QSize>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/signal.h"
#include "ui/help/help_book.h"
#include "ui/kit/kit_panel.h"

class KitButton;
class QScrollArea;
class QTextBrowser;
class QVBoxLayout;
class QAbstractButton;

class HelpWindow : public KitPanel {
    Q_OBJECT
public:
    static constexpr QSize WINDOW_SIZE{1160, 590};
    static constexpr int TOC_WIDTH = 290;
    static constexpr int TEXT_FONT_SIZE = 17;
    static constexpr int TEXT_MARGIN = 10;
    static constexpr int TOC_CHAPTER_SIZE = 17;
    static constexpr int TOC_SECTION_SIZE = 15;
    // A long session of links must not grow the way back without end.
    static constexpr std::size_t MAX_HISTORY = 200;
    static inline const QColor COLOR_CURRENT = QColor(0xff, 0xc7, 0x2c);
    static inline const QColor COLOR_TOC = QColor::fromRgbF(0.86f, 0.89f, 0.94f);
    static inline const QColor COLOR_TOC_SECTION = QColor::fromRgbF(0.72f, 0.76f, 0.82f);

    std::optional<HelpBook> book;
    std::string current_anchor;
    int current_chapter = -1;

    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    void open(const std::string& anchor = "");
    void go_back();
    void clear_history();

    // Shown and opened at a topic, and hidden again with its history cleared:
    // what the HUD does on a help request and on `closed`.
    void open_help(const std::string& anchor = "");
    void close_help();

    // WINDOW_SIZE is the size wished for: a shorter or narrower screen gets
    // a window cut to its room, whose lists scroll.
    QSize sizeHint() const override;

    // What the tests and the HUD read.
    bool can_go_back() const;
    const std::vector<std::string>& history() const { return _history; }
    // The text's scroll offset in pixels.
    int text_scroll() const;
    // The contents entries, top to bottom: topic id and text colour.
    std::vector<std::pair<std::string, QColor>> toc_entries() const;
    QAbstractButton* toc_button(const std::string& id) const;
    QAbstractButton* back_button() const;
    QAbstractButton* close_button() const;
    QScrollArea* toc_area() const { return _toc_area; }
    QScrollArea* text_area() const { return _text_area; }
    QTextBrowser* text_view() const;
    // The plain text of the shown chapter.
    QString shown_text() const;
    // Reports a click on a link, as the text does.
    void follow_link(const QString& target);

signals:
    void closed();

private:
    class Text;
    class TocEntry;

    void _build();
    void _build_header(QVBoxLayout* root);
    void _build_body(QVBoxLayout* root);
    void _show(const std::string& topic);
    void _set_text(const HelpBook::Rendered& rendered);
    void _build_toc();
    TocEntry* _toc_button(const std::string& id, const std::string& text, bool chapter, int indent);
    void _mark_toc();
    void _scroll_toc(int generation);
    void _scroll_to(const std::string& topic, int generation);
    int _heading_offset(const std::string& topic) const;

    std::vector<std::string> _history;
    std::map<std::string, int> _paragraphs;
    std::vector<TocEntry*> _entries;
    QScrollArea* _toc_area = nullptr;
    QVBoxLayout* _toc_list = nullptr;
    QScrollArea* _text_area = nullptr;
    Text* _text = nullptr;
    KitButton* _back = nullptr;
    KitButton* _close = nullptr;
    int _generation = 0;
};
