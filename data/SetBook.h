#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace engine {
class Layer;
class RenderTexture;
namespace ui {
class Menu;
}
}  // namespace engine

class ReadBookRecord;

/// Opens a downloaded and unpacked book (<writable>bookUNZip/<id>/Iphone1334) in the player and,
/// when the reader leaves it, tells the host whether the book was read to its last page:
/// `finishActivity` with {"bookid":"<id>","type":"1"} after the last page, "" otherwise, and ""
/// at once when the book cannot be opened.
///
/// It also carries the reading-record steps (start, ongoing, end) that the system keeps for a
/// later use; they act only when a child id above 0 is set.
///
/// Threads: `readBook(int, bool)`, `getBookId` and `getInstance` may be called from any thread;
/// everything else, and every reaction it installs in the player, runs on the render thread.
class SetBook {
public:
    /// Delay between `readBook(id, flag)` and the opening on the render thread.
    static constexpr int kOpenDelayMs = 100;
    /// Player scales the packages are made for.
    static constexpr float kResourcesScale = 0.818f;
    static constexpr float kCoordinateScale = 0.96f;

    static SetBook* getInstance();

    /// Keeps the book id and opens that book 100 ms later on the render thread. The flag (the
    /// book is neither bought nor rented) is not used.
    void readBook(int bookId, bool restricted);
    /// Opens the kept book id in the player now (render thread): manual page turning, the
    /// quit, next-page and menu reactions, no wait overlay. A book that cannot be opened (no
    /// folder or description, a description that does not read, a page without any of its
    /// pictures) leaves the screen as it was, drops the way back that screen pushed for the
    /// book's end, shows "CISHUWUFADAKAIQINGCHONGXINXIAZAI" and tells the host "" at once.
    void readBook();
    /// Installs the page-menu reaction: the page buttons' own pictures and scale, share hidden.
    void readButton();
    /// Does nothing.
    void setButtonOpacity(int opacity);
    /// Asks the host to share the kept book for the member in use; the arguments are not used.
    void ShareBook(engine::RenderTexture* picture, int value);
    /// Builds an own page menu on `layer` (previous, next, list); not used by the system.
    void initResource(engine::Layer* layer);
    /// Rents the book through the member's VIP card when the server's relation allows it and the
    /// book is neither bought nor rented yet; not used by the system.
    void zushunet(int bookId);

    /// Reading-record steps; each acts only while the child id is above 0.
    void saveReadRecordStart();
    void saveReadRecording();
    void saveReadRecordEnd();

    int getBookId() const { return bookId.load(); }
    int getMemberId() const { return memberId; }
    void setMemberId(int id) { memberId = id; }
    int getChildId() const { return childId; }
    void setChildId(int id) { childId = id; }
    /// The open reading record, or null.
    ReadBookRecord* getCurrentRecord() const { return currentRecord; }

    /// Where the reading's result goes; empty restores the host's `finishActivity` (tests watch
    /// the result with their own). Render thread.
    static void setFinishActivity(std::function<void(const std::string&)> finish);

    /// The reactions installed by `readBook()`, public so that tests and other menus reuse them.
    static void quitReaction(const std::string& bookIdText);
    static void pageDownReaction();
    static void menuReaction(engine::ui::Menu* menu);

private:
    SetBook() = default;
    void ensureRecord();

    std::atomic<int> bookId{-999};
    int memberId = -999;
    int childId = -999;
    ReadBookRecord* currentRecord = nullptr;  // one reference held while open
};
