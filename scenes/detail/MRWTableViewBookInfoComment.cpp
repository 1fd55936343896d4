/*
 * Sets up the shared comment table for the detail page by handing it one filled-in geometry at
 * construction; this class adds no row logic of its own.
 */
#include "scenes/detail/MRWTableViewBookInfoComment.h"

namespace {

using Align = engine::ui::RelativeLayoutParameter::RelativeAlign;

CommentTable::Geometry detailGeometry() {
    CommentTable::Geometry geometry;
    geometry.view = engine::Size(320, 270);
    geometry.voiceRow = engine::Size(360, 100);
    geometry.textRowBase = 60;
    geometry.labelWidth = 620;
    geometry.labelAt = engine::Vec2(20, 44);
    geometry.divider = engine::Size(720, 4);
    geometry.dividerAt = {Align::PARENT_LEFT_BOTTOM, "", {0, 20, 0, 20}};
    geometry.starsAt = {Align::PARENT_TOP_LEFT, "", {20, 2, 0, 0}};
    // The row is a chain: the name hangs on "xingji" and the date on "name", so renaming one link
    // moves what follows it.
    geometry.nameAt = {Align::LOCATION_RIGHT_OF_TOPALIGN, "xingji", {20, 2, 0, 0}};
    geometry.dateAt = {Align::LOCATION_RIGHT_OF_TOPALIGN, "name", {20, 2, 0, 0}};
    geometry.avatar = false;
    geometry.avatarAt = {Align::NONE, "", {}};
    return geometry;
}

}  // namespace

MRWTableViewBookInfoComment::MRWTableViewBookInfoComment() : CommentTable(detailGeometry()) {}

MRWTableViewBookInfoComment* MRWTableViewBookInfoComment::create() {
    return made(new MRWTableViewBookInfoComment());
}
