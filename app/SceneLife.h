#pragma once

#include <memory>

/// The life of a screen, for work that may finish after the screen went: a server reply, a host
/// payment answered late, a purchase that completes while another scene shows. The screen holds
/// a SceneLife and ends it when it goes (its destructor does); work started from it keeps a
/// Watch and skips its screen steps once the life has ended, while its bookkeeping still runs.
///
/// Threads: a SceneLife is made, watched and ended on the render thread; a Watch may be copied
/// and asked from any thread.
class SceneLife {
public:
    class Watch {
    public:
        /// A watch of no screen: always alive (work started from no scene skips nothing).
        Watch() = default;
        /// False once the watched screen has ended.
        bool alive() const { return !bound_ || !life_.expired(); }

    private:
        friend class SceneLife;
        explicit Watch(std::weak_ptr<void> life) : life_(std::move(life)), bound_(true) {}

        std::weak_ptr<void> life_;
        bool bound_ = false;
    };

    SceneLife() : life_(std::make_shared<char>(0)) {}
    ~SceneLife() { end(); }
    SceneLife(const SceneLife&) = delete;
    SceneLife& operator=(const SceneLife&) = delete;

    Watch watch() const { return Watch(life_); }
    /// The screen went: every watch reports not alive from now on.
    void end() { life_.reset(); }

private:
    std::shared_ptr<void> life_;
};
