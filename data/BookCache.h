#pragma once

/// The catalogue's book cache. This is its minimal form: its folders and the log-out reset's
/// call, with nothing cached; the cache comes with the catalogue caches.
///
/// Threads: any thread.
class BookCache {
public:
    static BookCache* getInstance();

    /// Creates <writable>book, then <writable>bookCover.
    void initDir();
    /// Drops every cached book.
    void clear();

private:
    BookCache() = default;
};
