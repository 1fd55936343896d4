#pragma once

/// The cache of store pages. This is its minimal form: its folder; the cache comes with the
/// catalogue caches.
///
/// Threads: any thread.
class BookStoreCache {
public:
    static BookStoreCache* getInstance();

    /// Creates <writable>bookStore.
    void initDir();

private:
    BookStoreCache() = default;
};
