/*
 * Supplies the sizes, offsets and anchor rules by which the shared comment table lays out its rows
 * on the end-of-book pages, handing them to the base class once, at construction.
 */
#include "scenes/bookover/MRWTableView.h"

namespace {

using Align = engine::ui::RelativeLayoutParameter::RelativeAlign;

CommentTable::Geometry endPageGeometry() {
    CommentTable::Geometry geometry;
    geometry.view = engine::Size(600, 350);
    geometry.voiceRow = engine::Size(600, 130);
    geometry.textRowBase = 100;
    geometry.labelWidth = 900;
    geometry.labelAt = engine::Vec2(260, 80);
    geometry.divider = engine::Size(1200, 4);
    geometry.dividerAt = {Align::PARENT_LEFT_BOTTOM, "", {0, 0, 0, 0}};
    // The stars and the name are placed relative to the widget called "headView", so this text has
    // to match the avatar's own name.
    geometry.starsAt = {Align::LOCATION_RIGHT_OF_TOPALIGN, "headView", {80, 0, 0, 0}};
    geometry.nameAt = {Align::LOCATION_BELOW_CENTER, "headView", {0, 4, 0, 0}};
    geometry.dateAt = {Align::PARENT_RIGHT_BOTTOM, "", {0, 0, 60, 20}};
    geometry.avatar = true;
    geometry.avatarAt = {Align::PARENT_TOP_LEFT, "", {40, 30, 0, 0}};
    return geometry;
}

}  // namespace

MRWTableView::MRWTableView() : CommentTable(endPageGeometry()) {}

MRWTableView* MRWTableView::create() {
    return made(new MRWTableView());
}
