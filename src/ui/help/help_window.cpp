/*
 * Shows the help book as a window with a contents column on the left and one rendered chapter on
 * the right. Links, contents entries and outside callers go through open(), which picks the book
 * and the topic and records history; go_back() pops that history, and both end in _show(). There
 * the chapter is rendered and the contents rebuilt if the chapter changed, entries are recoloured,
 * and scrolling is left to later frames. A generation counter shared with those delayed calls
 * makes the ones of an earlier topic do nothing. The book must be loaded before _show() runs.
 */
#include "ui/help/help_window.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/file_roots.h"
#include "platform/text_format.h"
#include "platform/translation.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/scroll_style.h"

namespace {

constexpr std::string_view FONT_TEXT = "ui/fonts/lexend/Lexend-Medium.ttf";
constexpr std::string_view FONT_BOLD = "ui/fonts/lexend/Lexend-SemiBold.ttf";
constexpr int WINDOW_MARGIN = 20;
constexpr int TITLE_SIZE = 26;
constexpr int LINE_SPACING = 4;
constexpr int PARAGRAPH_SPACING = 8;
constexpr int TOC_SPACING = 2;
constexpr int CHAPTER_MIN_HEIGHT = 38;
constexpr int SECTION_MIN_HEIGHT = 32;
constexpr int SECTION_INDENT = 18;
constexpr int SUBSECTION_INDENT = 32;
constexpr int ICON_RENDER_SCALE = 2;

BoxStyle window_box() { return KitTheme::panel_box(WINDOW_MARGIN); }

// Compares the paths as text, without looking at the disk. Both sides are normalized first:
// otherwise "help/images/../x" would still begin with the folder's name although it leads out of
// it.
bool inside(const std::filesystem::path& file, std::string_view folder) {
    const std::filesystem::path root = FileRoots::asset(folder).lexically_normal();
    const std::string normal = file.lexically_normal().string();
    return normal.starts_with(root.string());
}

}  // namespace

// The chapter's text: read-only rich text as tall as its content, so that the
// surrounding area does the scrolling (and the dragging). It shows only the
// help's own pictures and icons, and follows no link by itself.
class HelpWindow::Text : public QTextBrowser {
public:
    explicit Text(QWidget* parent) : QTextBrowser(parent) {
        // With link opening off, a click just emits anchorClicked, which the window turns into its
        // own navigation; otherwise the browser would try to load the target as a new document and
        // replace the chapter.
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
        setStyleSheet("QTextBrowser { background: transparent; color: white; }");
        // Without a document margin, the block positions from anchor_top() count from the top edge
        // of this widget, which _heading_offset() relies on.
        document()->setDocumentMargin(0);
        QFont font = KitFonts::font(FONT_TEXT, TEXT_FONT_SIZE);
        document()->setDefaultFont(font);
        const QString bold = KitFonts::family(FONT_BOLD);
        if (!bold.isEmpty()) {
            // A default style sheet affects HTML set after it, so it has to be in place before the
            // first set_markup().
            document()->setDefaultStyleSheet(
                QString("b { font-family: '%1'; font-weight: 600; } a { text-decoration: none; }")
                    .arg(bold));
        } else {
            document()->setDefaultStyleSheet("a { text-decoration: none; }");
        }
    }

    // setHtml() builds the document's blocks anew and drops earlier formatting, so the spacing is
    // applied again each time, and the height is measured last because the margins add to it.
    void set_markup(const std::string& html) {
        setHtml(QString::fromStdString(html));
        _space_paragraphs();
        fit();
    }

    // As tall as the laid-out text at the current width.
    void fit() {
        // Before the first layout the viewport may have no width yet; the widget's own width then
        // stands in for it.
        document()->setTextWidth(viewport()->width() > 0 ? viewport()->width() : width());
        // The layout height is fractional: 412.3 is rounded up to 413 and gets one spare pixel,
        // 414, so the last line is not cut off. The resize this causes calls fit() again, which
        // ends there because the same width gives the same height.
        setFixedHeight(static_cast<int>(std::ceil(document()->size().height())) + 1);
    }

    // The top of the block that holds the named anchor, or -1.
    int anchor_top(const QString& name) const {
        // Walks every fragment of every block, because the anchor name is kept in the character
        // format of the text it marks. The result depends on the current layout, so fit() should
        // have run at the final width.
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().anchorNames().contains(name)) {
                    return static_cast<int>(
                        document()->documentLayout()->blockBoundingRect(block).top());
                }
            }
        }
        return -1;
    }

protected:
    // Replaces the browser's own loading completely: anything but an image, and any image outside
    // the two folders, yields an empty variant and nothing is read from disk.
    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource) return {};
        const std::filesystem::path file(name.toString().toStdString());
        if (!inside(file, HelpBook::IMAGE_FOLDER) && !inside(file, HelpBook::ICON_FOLDER))
            return {};
        const QString path = QString::fromStdString(file.string());
        if (path.endsWith(".svg")) return _svg(path);
        QImage image(path);
        return image.isNull() ? QVariant() : QVariant(image);
    }

    void resizeEvent(QResizeEvent* event) override {
        QTextBrowser::resizeEvent(event);
        fit();
    }

    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    static QVariant _svg(const QString& path) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid()) return {};
        // Drawn at twice the shown size to stay sharp on dense screens: 22 * 2 gives a 44 pixel
        // image, and the pixel ratio of 2 set below makes it count as 22 wide again in the layout.
        const int side = HelpBook::ICON_SIZE * ICON_RENDER_SCALE;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialized pixels, so it is cleared before the icon is drawn over
        // it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        image.setDevicePixelRatio(ICON_RENDER_SCALE);
        return image;
    }

    void _space_paragraphs() {
        QTextCursor cursor(document());
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            cursor.setPosition(block.position());
            // Blocks inside table cells keep their format; a bottom margin there would make each
            // row taller. The space below a whole table is set on its frame further down.
            if (cursor.currentTable() != nullptr) continue;
            // Starts from the block's present format, since setBlockFormat() replaces all of it
            // and would otherwise lose such things as alignment and indent.
            QTextBlockFormat format = block.blockFormat();
            format.setTopMargin(0);
            format.setBottomMargin(PARAGRAPH_SPACING);
            format.setLineHeight(LINE_SPACING, QTextBlockFormat::LineDistanceHeight);
            cursor.setBlockFormat(format);
        }
        // A table is a child frame of the root frame, so this gives tables the same gap below as
        // paragraphs have.
        for (QTextFrame* frame : document()->rootFrame()->childFrames()) {
            QTextFrameFormat format = frame->frameFormat();
            format.setBottomMargin(PARAGRAPH_SPACING);
            frame->setFrameFormat(format);
        }
    }
};

// A contents entry: flat, left-aligned, wrapping at words, coloured per state
// by the window.
class HelpWindow::TocEntry : public QAbstractButton {
public:
    TocEntry(const std::string& id, const QString& text, int font_size, int indent, int min_height,
             QWidget* parent)
        : QAbstractButton(parent), id(id), _indent(indent), _min_height(min_height) {
        setText(text);
        setFont(KitFonts::font(FONT_TEXT, font_size));
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // A layout asks heightForWidth() of a widget whose size policy carries this flag; without
        // it, wrapped titles would not get their extra height.
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    const std::string id;
    QColor color = COLOR_TOC;

    void set_color(const QColor& c) {
        color = c;
        update();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        // Measures with the same left and right insets as paintEvent(), so both must change
        // together or the text wraps differently than measured. With indent 18 and a width of 200,
        // 200 - 26 - 6 leaves 168 for the words. The huge height leaves wrapping unlimited, and
        // this->text() is needed because the local rectangle hides the method.
        const QRect text =
            fontMetrics().boundingRect(QRect(0, 0, std::max(1, w - _left() - RIGHT), 100000),
                                       Qt::AlignLeft | Qt::TextWordWrap, this->text());
        // The 12 pixels are padding above and below together: a text 40 high gives 52, while one
        // 18 high gives 30 and is raised to the minimum, 38 for a chapter.
        return std::max(_min_height, text.height() + 12);
    }
    QSize sizeHint() const override {
        const int w = TOC_WIDTH - 2 * ScrollStyle::MARGIN;
        return {w, heightForWidth(w)};
    }
    QSize minimumSizeHint() const override { return {60, _min_height}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(rect().adjusted(_left(), 0, -RIGHT, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    }

private:
    static constexpr int RIGHT = 6;
    int _left() const { return 8 + _indent; }
    int _indent;
    int _min_height;
};

HelpWindow::HelpWindow(QWidget* parent) : KitPanel(window_box(), parent) {
    KitTheme::apply_panel_theme(this);
    // Only the width is a minimum here, which the window table may still
    // lower on a narrow screen; the height is a wish.
    setMinimumWidth(WINDOW_SIZE.width());
    _build();
}

// Takes the larger value in each direction, so content that needs more room than WINDOW_SIZE still
// gets it.
QSize HelpWindow::sizeHint() const { return KitPanel::sizeHint().expandedTo(WINDOW_SIZE); }

HelpWindow::~HelpWindow() = default;

// ---- Building ----

void HelpWindow::_build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN);
    root->setSpacing(12);
    _build_header(root);
    _build_body(root);
    // Comes after _build_header(), which creates the button. The history is empty at this point,
    // so there is nothing to go back to.
    _back->setEnabled(false);
}

void HelpWindow::_build_header(QVBoxLayout* root) {
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setFixedSize(32, 32);
    icon->setPixmap(KitIcons::icon("help").pixmap(32, 32));
    header->addWidget(icon);

    // The leading :: selects the global translation function; inside this class a plain tr would
    // find the static one of QObject.
    auto* title = new QLabel(QString::fromStdString(::tr("HELP_TITLE")), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(KitFonts::font(FONT_TEXT, TITLE_SIZE));
    header->addWidget(title, 1);

    _back = new KitButton(this);
    _back->set_look(KitTheme::bare_look());
    _back->setIcon(KitIcons::icon("back"));
    _back->set_fallback_glyph(QStringLiteral("\u2190"));
    _back->setIconSize(QSize(28, 28));
    _back->setToolTip(QString::fromStdString(::tr("HELP_BACK")));
    _back->setFixedSize(56, 48);
    _back->setFocusPolicy(Qt::NoFocus);
    connect(_back, &QAbstractButton::clicked, this, &HelpWindow::go_back);
    header->addWidget(_back);

    _close = KitButton::make_close(this);
    _close->setIconSize(QSize(24, 24));
    connect(_close, &QAbstractButton::clicked, this, &HelpWindow::closed);
    header->addWidget(_close);
    root->addLayout(header);
}

void HelpWindow::_build_body(QVBoxLayout* root) {
    auto* body = new QHBoxLayout();
    body->setSpacing(12);

    _toc_area = new QScrollArea(this);
    _toc_area->setFixedWidth(TOC_WIDTH);
    _toc_area->setWidgetResizable(true);
    _toc_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* toc = new QWidget(_toc_area);
    _toc_list = new QVBoxLayout(toc);
    _toc_list->setContentsMargins(0, 0, 0, 0);
    _toc_list->setSpacing(TOC_SPACING);
    // The stretch stays the last item and takes up spare height, which keeps the entries at the
    // top; _build_toc() inserts by index in front of it.
    _toc_list->addStretch(1);
    _toc_area->setWidget(toc);
    ScrollStyle::apply(_toc_area);
    body->addWidget(_toc_area);

    _text_area = new QScrollArea(this);
    _text_area->setWidgetResizable(true);
    _text_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(_text_area);
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(TEXT_MARGIN, TEXT_MARGIN, TEXT_MARGIN, TEXT_MARGIN);
    // The text sits TEXT_MARGIN below the top of the page, an offset that _heading_offset() adds
    // back when it computes a scroll position.
    _text = new Text(page);
    connect(_text, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { follow_link(url.toString()); });
    page_layout->addWidget(_text);
    page_layout->addStretch(1);
    _text_area->setWidget(page);
    ScrollStyle::apply(_text_area);
    body->addWidget(_text_area, 1);
    root->addLayout(body, 1);
}

// ---- Navigation ----

void HelpWindow::open(const std::string& anchor) {
    const std::string locale = Translation::current().locale_name();
    // The first two letters are the language, so "en_US" gives "en".
    const std::string language = locale.substr(0, 2);
    const bool known = std::find(HelpBook::LANGUAGES.begin(), HelpBook::LANGUAGES.end(),
                                 language) != HelpBook::LANGUAGES.end();
    // The book is read on first use and again when the player has switched to another language
    // that has help. For a language without help the present book stays: its own language would
    // never match, and it would be read anew at every call. Resetting current_chapter forces
    // _show() to render even if the chapter index is the same.
    if (!book || (book->language != language && known)) {
        book = HelpBook::current();
        current_chapter = -1;
    }
    if (book->chapters.empty()) return;
    // An unknown or empty anchor leads to the start of the book instead of failing.
    const std::string target = book->has_anchor(anchor) ? anchor : book->first_anchor();
    // The topic being left is remembered, unless there is none yet or the same one is opened
    // again, which would make the back button appear to do nothing. Beyond MAX_HISTORY the oldest
    // topic is dropped.
    if (!current_anchor.empty() && current_anchor != target) {
        _history.push_back(current_anchor);
        if (_history.size() > MAX_HISTORY) _history.erase(_history.begin());
    }
    _show(target);
}

// Goes to _show() directly rather than through open(), which would push the topic being left and
// make two topics alternate forever.
void HelpWindow::go_back() {
    if (_history.empty()) return;
    std::string topic = _history.back();
    _history.pop_back();
    // A topic the book no longer has (read afresh for another language).
    if (!book || !book->has_anchor(topic)) {
        if (!book || book->chapters.empty()) return;
        topic = book->first_anchor();
    }
    _show(topic);
}

void HelpWindow::clear_history() {
    _history.clear();
    // The button's enabled state mirrors whether there is history, and can_go_back() reads it from
    // there, so both change together.
    _back->setEnabled(false);
}

void HelpWindow::open_help(const std::string& anchor) {
    show();
    // Raising is for a window embedded in a parent, where it must come above its sibling widgets.
    if (parentWidget() != nullptr) raise();
    open(anchor);
}

void HelpWindow::close_help() {
    hide();
    clear_history();
}

void HelpWindow::follow_link(const QString& target) {
    // Links within the book look like "#chapter.name" and are opened without the "#"; any other
    // target is ignored.
    if (!target.startsWith('#')) return;
    open(target.mid(1).toStdString());
}

void HelpWindow::_show(const std::string& topic) {
    current_anchor = topic;
    const int chapter = book->chapter_of(topic);
    // Moving between sections of one chapter keeps the rendered text and the entries. The index is
    // stored before _build_toc(), which uses it to decide whose sections to list.
    if (chapter != current_chapter) {
        current_chapter = chapter;
        const HelpBook::Rendered rendered = book->render(chapter);
        _paragraphs = rendered.paragraphs;
        _text->set_markup(HelpBook::to_html(rendered));
        _build_toc();
    }
    _mark_toc();
    _back->setEnabled(!_history.empty());
    // Each topic shown gets a new number, and delayed calls carrying an older one return at once,
    // so quick clicks cannot scroll back to a former topic. The QPointer covers a window destroyed
    // before the frame arrives.
    const int generation = ++_generation;
    QPointer<HelpWindow> self(this);
    FrameClock::shared().call_next_frame([self, generation] {
        if (self) self->_scroll_toc(generation);
    });
    // Waits two frames, one more than the contents column, so that layout work caused by the new
    // text can take place before the heading's position is measured. The topic is captured by
    // value because it has to outlive this call.
    FrameClock::shared().call_next_frame([self, topic, generation] {
        if (!self) return;
        FrameClock::shared().call_next_frame([self, topic, generation] {
            if (self) self->_scroll_to(topic, generation);
        });
    });
}

// ---- Text ----

int HelpWindow::_heading_offset(const std::string& topic) const {
    const auto it = _paragraphs.find(topic);
    // The heading in paragraph 0 is the chapter's own, so the view goes to the very top, margin
    // included. Unknown topics go there too.
    if (it == _paragraphs.end() || it->second == 0) return 0;
    const int top = _text->anchor_top(QString::fromStdString(topic));
    // Converts from the text's coordinates to the page's and leaves 4 pixels above the heading: a
    // block at 300 scrolls to 296 + TEXT_MARGIN.
    return top < 0 ? 0 : top + TEXT_MARGIN - 4;
}

void HelpWindow::_scroll_to(const std::string& topic, int generation) {
    if (generation != _generation) return;
    // The order matters: the scroll bar clamps a value to its range, and the range follows the
    // page height. Setting the value before the text and page have their new size could stop short
    // of a heading far down.
    _text->fit();
    if (QWidget* page = _text_area->widget()) page->adjustSize();
    _text_area->verticalScrollBar()->setValue(_heading_offset(topic));
}

int HelpWindow::text_scroll() const { return _text_area->verticalScrollBar()->value(); }

QTextBrowser* HelpWindow::text_view() const { return _text; }

QString HelpWindow::shown_text() const { return _text->toPlainText(); }

// ---- Contents ----

void HelpWindow::_build_toc() {
    // Deleting a widget also takes it out of its layout, so the indices start from 0 again with
    // just the stretch left. Pointers obtained from toc_button() are invalid after this.
    for (TocEntry* entry : _entries) delete entry;
    _entries.clear();
    int row = 0;
    for (std::size_t i = 0; i < book->chapters.size(); ++i) {
        const HelpBook::Chapter& chapter = book->chapters[i];
        const std::string text = format("%d. %s", static_cast<std::int64_t>(i + 1), chapter.title);
        _toc_list->insertWidget(row++, _toc_button(chapter.id, text, true, 0));
        // Every chapter gets an entry, but sections are listed for the current chapter alone,
        // directly below it.
        if (static_cast<int>(i) != current_chapter) continue;
        for (const HelpBook::Section& section : chapter.sections) {
            const int indent = section.level == 2 ? SECTION_INDENT : SUBSECTION_INDENT;
            _toc_list->insertWidget(row++, _toc_button(section.id, section.title, false, indent));
        }
    }
}

HelpWindow::TocEntry* HelpWindow::_toc_button(const std::string& id, const std::string& text,
                                              bool chapter, int indent) {
    auto* entry = new TocEntry(
        id, QString::fromStdString(text), chapter ? TOC_CHAPTER_SIZE : TOC_SECTION_SIZE, indent,
        chapter ? CHAPTER_MIN_HEIGHT : SECTION_MIN_HEIGHT, _toc_area->widget());
    // The id is captured by value since the handler runs long after this call has returned.
    ScrollStyle::button(entry, _toc_area, [this, id] { open(id); });
    _entries.push_back(entry);
    return entry;
}

// Highlights both the current topic and its chapter. For the rest, a dot in the id tells a section
// from a chapter: "map.zoom" gets the section colour, "map" the chapter one.
void HelpWindow::_mark_toc() {
    const std::string chapter = book->chapter_id_of(current_anchor);
    for (TocEntry* entry : _entries) {
        if (entry->id == current_anchor || entry->id == chapter) {
            entry->set_color(COLOR_CURRENT);
        } else {
            entry->set_color(entry->id.find('.') == std::string::npos ? COLOR_TOC
                                                                      : COLOR_TOC_SECTION);
        }
    }
}

void HelpWindow::_scroll_toc(int generation) {
    if (generation != _generation) return;
    const std::string chapter = book->chapter_id_of(current_anchor);
    TocEntry* own = nullptr;
    TocEntry* target = nullptr;
    TocEntry* last = nullptr;
    for (TocEntry* entry : _entries) {
        // The dot is part of the prefix so that chapter "map" does not also take in "maps.zoom".
        const bool of_chapter = entry->id == chapter || entry->id.starts_with(chapter + ".");
        if (!of_chapter) continue;
        if (entry->id == chapter) own = entry;
        if (entry->id == current_anchor) target = entry;
        last = entry;
    }
    if (QWidget* list = _toc_area->widget()) list->adjustSize();
    // If no entry carries the current anchor, the chapter's last entry is used, which brings its
    // section list into view.
    if (target == nullptr) target = last;
    if (target != nullptr) _toc_area->ensureWidgetVisible(target, 0, 0);
    // Done after the target on purpose: if the column is too short for both, the later call wins
    // and the chapter's own entry stays visible.
    if (own != nullptr) _toc_area->ensureWidgetVisible(own, 0, 0);
}

// Lists the entries in the order shown, from top to bottom, with the colours last set by
// _mark_toc().
std::vector<std::pair<std::string, QColor>> HelpWindow::toc_entries() const {
    std::vector<std::pair<std::string, QColor>> out;
    for (const TocEntry* entry : _entries) out.emplace_back(entry->id, entry->color);
    return out;
}

// Finds an entry among those now listed; a section of a chapter that is not current has none, and
// the result is null.
QAbstractButton* HelpWindow::toc_button(const std::string& id) const {
    for (TocEntry* entry : _entries) {
        if (entry->id == id) return entry;
    }
    return nullptr;
}

QAbstractButton* HelpWindow::back_button() const { return _back; }

QAbstractButton* HelpWindow::close_button() const { return _close; }

bool HelpWindow::can_go_back() const { return _back->isEnabled(); }
