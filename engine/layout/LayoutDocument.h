#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

/// What a layout node becomes when it is built. The spelling in the file is given by
/// nodeKindName; docs/layout-format.md describes each kind.
enum class NodeKind {
    Node,
    Sprite,
    ImageView,
    Button,
    Text,
    TextField,
    CheckBox,
    LoadingBar,
    Panel,
    ScrollView,
    ListView,
    // A reference to another layout file, whose root takes this node's place.
    Layout,
};

/// The kind's spelling in a layout file ("node", "imageView", ...).
const char* nodeKindName(NodeKind kind);
/// The kind spelled `name`, or nothing when no kind is spelled so.
std::optional<NodeKind> nodeKindFromName(const std::string& name);

/// A picture: a whole picture file, or a named frame of a picture sheet (a property list that the
/// frame cache reads). Empty when `name` is empty.
struct PictureRef {
    enum class Source { File, Frame };
    Source source = Source::File;
    /// The picture file, or the frame's name.
    std::string name;
    /// The sheet that holds the frame; empty for files.
    std::string sheet;

    bool empty() const { return name.empty(); }
    bool operator==(const PictureRef& o) const {
        return source == o.source && name == o.name && sheet == o.sheet;
    }
};

/// Insets of a nine-slice picture, in points of the picture, from each edge.
struct SliceInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

/// One node of a layout file, validated: every field holds a value of the right type and range.
/// Optional fields that are empty leave the built object's own default in place.
struct NodeDescription {
    NodeKind kind = NodeKind::Node;
    std::string name;
    int tag = -1;
    Vec2 position;
    /// When absent, the builder's default by kind: (0, 0) for node, panel, scroll view and list
    /// view, (0.5, 0.5) for the rest; a reference keeps its nested root's anchor.
    std::optional<Vec2> anchor;
    std::optional<Size> size;
    Vec2 scale{1, 1};
    float rotation = 0;
    bool visible = true;
    uint8_t opacity = 255;
    std::optional<Color3B> color;
    int z = 0;
    std::optional<bool> touchEnabled;

    // Pictures: the main one (sprite, image view, normal button, panel background, check box
    // background, loading bar) and the extra looks of buttons and check boxes.
    PictureRef picture;
    PictureRef pressedPicture;
    PictureRef disabledPicture;
    PictureRef checkPicture;
    std::optional<SliceInsets> slice;

    // Texts: a text's string, a button's title, a text field's initial text.
    std::string text;
    std::string font;
    std::optional<float> fontSize;
    std::optional<Color3B> textColor;
    std::string placeholder;
    int maxLength = 0;  // 0: no limit
    bool password = false;

    // Check box and loading bar.
    bool selected = false;
    float percent = 100;
    bool rightToLeft = false;

    // Panel, scroll view, list view.
    std::optional<Color3B> backgroundColor;
    uint8_t backgroundOpacity = 255;
    std::optional<bool> clipping;
    enum class Direction { Vertical, Horizontal, Both };
    Direction direction = Direction::Vertical;
    std::optional<Size> innerSize;
    std::optional<bool> bounce;
    std::optional<bool> inertia;
    float itemMargin = 0;

    /// The referenced layout file (kind Layout only).
    std::string file;

    std::vector<NodeDescription> children;
};

/// What a timeline track changes on its target.
enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Picture };

const char* trackPropertyName(TrackProperty property);

/// How a key frame's value turns into the next key frame's value.
enum class KeyFrameEase { Linear, Hold, In, Out, InOut };

/// One value of a track at one frame. Which member counts depends on the track's property:
/// `vec` for position and scale, `number` for rotation and opacity, `flag` for visible,
/// `picture` for picture.
struct KeyFrame {
    int frame = 0;
    KeyFrameEase ease = KeyFrameEase::Linear;
    Vec2 vec;
    float number = 0;
    bool flag = true;
    PictureRef picture;
};

/// Key frames of one property of one node, in increasing frame order.
struct TimelineTrack {
    /// Names from the root down to the target, joined by "/"; "" is the root itself.
    std::string target;
    TrackProperty property = TrackProperty::Position;
    std::vector<KeyFrame> frames;
};

/// A named range of frames, played by name.
struct AnimationRange {
    std::string name;
    int start = 0;
    int end = 0;
};

/// The frames of one layout: its length and what changes on which frame.
struct TimelineDescription {
    /// The last frame of the timeline; frames are counted from 0 at 60 per second.
    int duration = 0;
    std::vector<AnimationRange> animations;
    std::vector<TimelineTrack> tracks;
};

/// A whole layout file as read: the root node and, when the file has one, its timeline. Nested
/// layouts stay references here; the loader resolves them.
struct LayoutDocument {
    NodeDescription root;
    std::optional<TimelineDescription> timeline;
};

}  // namespace engine
