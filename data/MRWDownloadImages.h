#pragma once

/// The picture download queue. This is its minimal form: the scheduling pass the manage thread
/// runs, which only counts its calls; the queue comes with the picture downloads.
///
/// Threads: any thread.
class MRWDownloadImages {
public:
    /// One scheduling pass.
    static void startTask();
    /// How many passes have run in this process.
    static long long getStartTaskCount();
};
