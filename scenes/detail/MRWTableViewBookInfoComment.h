#pragma once

#include "scenes/comments/CommentTable.h"

/// The comment list of the book detail page's comment tab: a 320 x 270 table of 360-point rows
/// (a voice row 100 high), the stars first on each row, then the name and the date.
///
/// Threads: render thread.
class MRWTableViewBookInfoComment : public CommentTable {
public:
    static MRWTableViewBookInfoComment* create();

private:
    MRWTableViewBookInfoComment();
};
