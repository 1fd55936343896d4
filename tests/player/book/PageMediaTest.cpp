// A page's particles and videos as the overlay plays them: the "auto" particles start with the
// page at their own places, the "touch" ones at every touch, and each movie plays in its frame.
#include <cstdlib>
#include <vector>

#include "PlayerTestSupport.h"
#include "engine/render/ParticleSystem.h"
#include "engine/video/VideoPlayer.h"
#include "support/LogCapture.h"

namespace {

using namespace playertest;

// Builds one element of a page's "particleset". Every value is quoted, numbers too, because the
// description reader takes numbers as texts. z is passed as text so a fraction such as "7.9"
// reaches the reader unchanged. snprintf cuts the result at 319 characters, which would leave
// broken JSON, so the arguments have to stay short.
std::string particle(const std::string& style, const std::string& category, float x, float y,
                     const std::string& z) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "{\"particle\":{\"particle\":\"%s\",\"category\":\"%s\",\"image\":\"flake.png\","
                  "\"position\":{\"x\":\"%g\",\"y\":\"%g\",\"z\":\"%s\"}}}",
                  style.c_str(), category.c_str(), x, y, z.c_str());
    return text;
}

// Builds one element of a page's "movieset". x and y are the middle of the frame, not a corner:
// the movie test finds the player there with its anchor at (0.5, 0.5).
std::string movie(const std::string& file, float x, float y, float w, float h) {
    char text[360];
    std::snprintf(text, sizeof text,
                  "{\"movie\":{\"movie\":\"%s\",\"scalingmode\":\"1\",\"controlstyle\":\"0\","
                  "\"moviesourcetype\":\"file\",\"frame\":{\"x\":\"%g\",\"y\":\"%g\",\"width\":"
                  "\"%g\",\"height\":\"%g\"}}}",
                  file.c_str(), x, y, w, h);
    return text;
}

// Collects the direct children of type T in the order of getChildren(); deeper descendants are not
// searched. The pointers are borrowed from the node, so fetch the list again after anything that
// adds or removes children.
template <typename T>
std::vector<T*> childrenOf(engine::Node* node) {
    std::vector<T*> found;
    for (engine::Node* child : node->getChildren())
        if (auto* t = dynamic_cast<T*>(child))
            found.push_back(t);
    return found;
}

class PageMedia : public PlayerTest {
protected:
    // The base set-up runs first. ffmpeg must be on the path, and it creates no folders, so the
    // book's movie folder has to exist by now. A failed ASSERT here keeps the test body from
    // running on a missing clip.
    void SetUp() override {
        PlayerTest::SetUp();
        book_.picture("flake.png", 16, Color4B(255, 255, 255, 255));
        // One second of red, 64 x 48, as the book's movie.
        const std::string made =
            "ffmpeg -v error -nostdin -y -f lavfi -i color=c=red:s=64x48:r=10:d=1 "
            "-pix_fmt yuv420p -c:v mpeg4 -q:v 2 " +
            book_.path() + "/movie/clip.mp4";
        ASSERT_EQ(std::system(made.c_str()), 0) << made;
    }
    BookFolder book_;
};

TEST_F(PageMedia, ParticlesStartWithThePageAndAtEveryTouch) {
    book_.json(
        bookOf({standardPage("", ",\"particleset\":[" + particle("snow", "auto", 300, 200, "7.9") +
                                     "," + particle("firework", "touch", 0, 0, "3") + "," +
                                     particle("bubbles", "auto", 100, 100, "1") + "]")}));
    ASSERT_EQ(open(book_), 0);
    auto systems = childrenOf<engine::ParticleSystem>(overlay());
    ASSERT_EQ(systems.size(), 1u) << "the snow alone: an unknown style makes none";
    EXPECT_EQ(systems[0]->getPosition(), Vec2(300, 200));
    // The z text "7.9" is cut to 7, not rounded to 8.
    EXPECT_EQ(systems[0]->getLocalZOrder(), 7);
    ASSERT_NE(systems[0]->getTexture(), nullptr);
    EXPECT_EQ(systems[0]->getTexture()->getPath(), book_.path() + "/image/flake.png");
    stepFrames(30);
    EXPECT_GT(systems[0]->getParticleCount(), 0);

    // The two places differ from each other and from the firework's own (0, 0), so a burst that
    // ignored the touch would be noticed.
    for (Vec2 at : {Vec2(700, 400), Vec2(500, 250)}) {
        engine::TouchInjector::tap(at);
        systems = childrenOf<engine::ParticleSystem>(overlay());
        ASSERT_FALSE(systems.empty());
        // The burst's z of 3 is below the snow's 7, so back() finds it only while the children
        // stand in the order they were added, not sorted by z.
        engine::ParticleSystem* burst = systems.back();
        EXPECT_EQ(burst->getPosition(), at);
        EXPECT_FLOAT_EQ(burst->getDuration(), 2.0f);
        EXPECT_TRUE(burst->isAutoRemoveOnFinish());
        EXPECT_EQ(burst->getLocalZOrder(), 3);
    }
    // The snow plus one burst for each of the two touches; no burst has yet run its two seconds
    // and removed itself.
    EXPECT_EQ(childrenOf<engine::ParticleSystem>(overlay()).size(), 3u);
}

TEST_F(PageMedia, MoviesPlayInTheirFrames) {
    // Capturing begins before the book is opened, so that the line about the skipped movie is
    // caught.
    testsupport::LogCapture log;
    book_.json(
        bookOf({standardPage("", ",\"movieset\":[" + movie("clip.mp4", 400, 300, 200, 150) + "," +
                                     movie("../clip.mp4", 800, 300, 100, 100) + "]")}));
    ASSERT_EQ(open(book_), 0);
    auto videos = childrenOf<engine::VideoPlayer>(overlay());
    // The refused movie still gets its player node, which is why there are two.
    ASSERT_EQ(videos.size(), 2u);
    engine::VideoPlayer* video = videos[0];
    EXPECT_EQ(video->getPosition(), Vec2(400, 300));
    EXPECT_EQ(video->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(video->getContentSize(), engine::Size(200, 150));
    EXPECT_EQ(video->getFileName(), book_.path() + "/movie/clip.mp4");
    EXPECT_TRUE(video->isPlaying());
    EXPECT_FALSE(videos[1]->isPlaying()) << "a name outside the movie folder plays nothing";
    EXPECT_EQ(log.count("page 1, movie 2: skipped movie/../clip.mp4: not a name inside the "
                        "book's movie folder"),
              1u)
        << log.all();

    stepFrames(6);
    engine::Image frame = drawFrame();
    Color4B middle = pixel(frame, 400, 300);
    // The limits are loose because the clip is lossy yuv420p video, so its red does not come back
    // as exactly 255, 0, 0.
    EXPECT_GT(middle.r, 200);
    EXPECT_LT(middle.g, 60);
    EXPECT_LT(middle.b, 60);
    // Half the frame's height of 150 is 75, so 10 more lands at y = 385, just beyond the edge.
    Color4B outside = pixel(frame, 400, 300 + 75 + 10);
    EXPECT_LT(outside.r, 200) << "the picture stays inside its frame";

    stepFrames(90);  // past its end: the completed event reaches the overlay
    EXPECT_FALSE(video->isPlaying());
    EXPECT_NE(overlay(), nullptr);
}

}  // namespace
