// The engine demo: a small scene whose nodes run actions for two seconds of frames, printing what
// ran. Headless it steps exactly 1/60 s per frame into an offscreen GL surface; with --window it
// opens a real window where a display exists. --screenshot <path> writes the last frame as PNG.
#include <cstdio>
#include <string>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/window/AppWindow.h"

using namespace engine;

namespace {

// Frame number and time are read from the director when the line is printed, so a callback reports
// the frame in which its action fired, not the one in which it was set up.
void say(const Director* director, const std::string& what) {
    std::printf("[frame %3llu  t=%.3f s] %s\n",
                static_cast<unsigned long long>(director->getTotalFrames()),
                director->getFrameTime(), what.c_str());
}

Node* makeMover(Director* director) {
    Node* mover = LayerColor::create(Color4B(230, 80, 60, 255), 60, 60);
    mover->setName("mover");
    mover->setPosition(100, 300);
    // A sequence starts each action when the one before it has ended: the move takes x from 100 to
    // 500 in the first 0.5 s, the callback reports it, and the two jumps end at about 1.0 s. The
    // callbacks hold plain pointers and run as part of this node's own actions.
    mover->runAction(Sequence::create(
        MoveBy::create(0.5f, Vec2(400, 0)), CallFunc::create([director, mover] {
            say(director, "mover reached x=" + std::to_string(mover->getPositionX()));
        }),
        JumpBy::create(0.5f, Vec2(0, 0), 80, 2),
        CallFunc::create([director] { say(director, "mover landed after two jumps"); })));
    return mover;
}

Node* makeSpinner(Director* director) {
    Node* spinner = LayerColor::create(Color4B(60, 120, 230, 255), 80, 80);
    spinner->setName("spinner");
    // Half of the 1094 x 614 design size set in `main`, which puts the node at the middle of the
    // screen.
    spinner->setPosition(547, 307);
    // The turn and the growth run side by side, so the callback comes once both have ended, after
    // about 1 s rather than 2 s.
    spinner->runAction(Sequence::create(
        Spawn::create(RotateBy::create(1.0f, 360), ScaleTo::create(1.0f, 2.0f)),
        CallFunc::create([director, spinner] {
            say(director, "spinner turned to " + std::to_string(spinner->getRotation()) +
                              " degrees at scale " + std::to_string(spinner->getScale()));
        })));
    return spinner;
}

Node* makeFader(Director* director) {
    LayerColor* fader = LayerColor::create(Color4B(255, 255, 255, 255));
    fader->setName("fader");
    // The fade ends at 1.0 + 0.75 = 1.75 s, about frame 105 at 1/60 s. A run given fewer frames
    // than that ends before the event is sent.
    fader->runAction(Sequence::create(
        DelayTime::create(1.0f), FadeOut::create(0.75f), CallFunc::create([director, fader] {
            say(director, "white layer faded to opacity " + std::to_string(fader->getOpacity()));
            // The event name must match the one `main` registers its listener under; the two
            // strings are the only link between them.
            director->getEventDispatcher()->dispatchCustomEvent("demoFaded");
        })));
    return fader;
}

}  // namespace

int main(int argc, char** argv) {
    AppWindow::CommandLine options = AppWindow::parseCommandLine(argc, argv);
    Director* director = Director::getInstance();
    AppWindow window;
    AppWindow::Options windowOptions;
    windowOptions.window = options.window;
    windowOptions.context.width = 1094;
    windowOptions.context.height = 614;
    // Failing to open is not fatal: the scene is still built and its actions still run, and
    // `isOpen` decides further down how the frames are stepped.
    if (!window.open(windowOptions)) {
        std::printf("no GL context: running without drawing\n");
    }
    director->setFrameSize(2736, 1536);
    // With the height held at 614, the width follows the frame's shape: 614 x 2736 / 1536 is about
    // 1093.69, not quite the 1094 asked for, so the visible size is read back from the director.
    director->setDesignResolutionSize(1094, 614, ResolutionPolicy::FIXED_HEIGHT);
    director->setAnimationInterval(1.0 / 60);
    Size visible = director->getVisibleSize();
    std::printf("design size %.2f x %.2f for a 2736 x 1536 frame\n", visible.width, visible.height);

    Scene* scene = Scene::create();
    // The opaque white layer goes in at -1, behind the other two nodes, which it would otherwise
    // hide until it has faded.
    scene->addChild(makeFader(director), -1);
    scene->addChild(makeMover(director));
    scene->addChild(makeSpinner(director));
    director->getEventDispatcher()->addCustomEventListener(
        "demoFaded", [director](EventCustom*) { say(director, "event demoFaded received"); });
    director->runWithScene(scene);

    int ticks = 0;
    // `ticks` is captured by reference and therefore has to outlive the scheduled callback; the
    // director is reset before `main` returns.
    scene->schedule([&ticks](float) { ++ticks; }, 0.5f, "halfSecond");

    // Zero stands for "not given" and becomes 120 frames, which is 2 s at 1/60 s each.
    const unsigned frames = options.frames ? options.frames : 120;
    if (window.isOpen()) {
        window.runLoop(frames);
    } else {
        for (unsigned i = 0; i < frames; ++i)
            director->stepFrame(1.0f / 60);
    }
    say(director, "done: " + std::to_string(ticks) + " half-second ticks, " +
                      std::to_string(director->getTotalFrames()) + " frames");
    int status = 0;
    // Only a screenshot that was asked for can make the exit status 1. Without an open window no
    // save is tried and the request counts as failed.
    if (!options.screenshot.empty()) {
        if (window.isOpen() && window.saveScreenshot(options.screenshot)) {
            std::printf("screenshot written to %s\n", options.screenshot.c_str());
        } else {
            std::printf("could not write the screenshot %s\n", options.screenshot.c_str());
            status = 1;
        }
    }
    director->reset();
    window.close();
    return status;
}
