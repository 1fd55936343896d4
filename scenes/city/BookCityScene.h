#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}
class SceneInfo;
class CityTableView;

/// The book city: a room of back wall, floor and two columns in front of which the castles of the
/// catalogue stand in a horizontal row (`CityTableView`). A tap on a castle (a touch that moved
/// at most 30 points on both axes) wobbles it, lifts the castles and the wall, drops the floor and
/// opens the columns, and 1.1 s later pushes the castle's store (scene 8 with "bookStoreId" and
/// "index" 0). The castles shown at once come from the cache (memory, else the stored or packaged
/// castle files) behind a wait overlay; the castle list is asked for after the entry transition
/// and refreshes the row ("CitySceneReferView"). The castle records are dropped when the city
/// goes. Back returns through the back stack; the bookshelf button pushes scene 1.
///
/// Threads: render thread.
class BookCityScene : public engine::Layer {
public:
    /// A new scene holding the layer created with `info`.
    static engine::Scene* createScene(SceneInfo* info);
    static BookCityScene* create(SceneInfo* info);
    using engine::Layer::init;
    /// Builds the scene; false when its layout cannot be loaded. `info` is not read.
    virtual bool init(SceneInfo* info);
    /// Asks for the castle list.
    void onEnterTransitionDidFinish() override;
    /// Takes the layout down with everything on it.
    void cleanup() override;
    /// Reports to navigation that the scene is gone and drops the castle records.
    ~BookCityScene() override;

    /// The castle choice: nothing after a drag, else the wobble and the opening of store `storeId`.
    void chooseCastle(int storeId);

    SceneInfo* getInfo() const { return info_; }
    engine::Node* getRoot() const { return m_root.get(); }
    CityTableView* getTable() const { return table_; }
    static bool isMoved() { return m_isMoved; }

    /// The layout and the distance a touch may move and still count as a tap.
    static const char* const kLayout;
    static constexpr float kTapSlop = 30.0f;
    /// Seconds from a castle's choice to the store's opening.
    static constexpr float kOpeningSeconds = 1.1f;

private:
    void placeButtons();
    void listenForTouches();
    void openStore(int storeId);

    SceneInfo* info_ = nullptr;
    engine::RefPtr<engine::Node> m_root;
    CityTableView* table_ = nullptr;  // a child
    engine::Vec2 m_touchStart;
    static bool m_isMoved;
};
