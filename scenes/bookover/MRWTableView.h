#pragma once

#include "scenes/comments/CommentTable.h"

/// The comment list of the end-of-book pages: a 600 x 350 table of 600-point rows (a voice row
/// 130 high), each led by the writer's round avatar ("headView", the default picture
/// "other/User_bg_ipad@2x.png" until the member's own arrives) with the name under it, the stars
/// to its right and the date in the row's bottom-right corner.
///
/// Threads: render thread.
class MRWTableView : public CommentTable {
public:
    static MRWTableView* create();

private:
    MRWTableView();
};
