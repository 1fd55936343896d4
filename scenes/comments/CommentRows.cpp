/*
 * Turns the comments in the app-wide cache into row maps and does the work on them that comment
 * lists share: filling widgets, playing recordings, animating the sound sprite and deleting.
 * `read` copies what a row needs while it holds the data mutex, so the other methods work from the
 * row alone. Sound and animation meet only through a named stop event, which `animate` listens to
 * for each sprite and `stopPlayback` posts. The server calls sit in one static value behind its
 * own mutex and are copied out before they are used.
 */
#include "scenes/comments/CommentRows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <utility>

#include "app/App.h"
#include "app/FormatKey.h"
#include "app/FrameAnimation.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "scenes/kit/ScreenKit.h"

namespace {

const char* const kVoiceSheet = "other/yuying.plist";
const char* const kVoiceFrames = "other/Backcover_voice_donghua%d_736h.png";
const char* const kStillFrame = "other/Backcover_voice_donghua2_736h.png";
const char* const kUnnamed = "绘本读者";
// Lets `animate` recognise its own action among those running on a sprite.
constexpr int kAnimationTag = 1025;

// One entry carries a number and a text under the same key, which is why "userName" or "voicepath"
// can be read both with `number` and with `text`.
void put(MRWStructMap& row, const char* name, long long value, const std::string& text) {
    row[name] = MRWStruct(value, text, nullptr);
}

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

// A static inside a function is built on first use, and the language makes that safe between
// threads, so `setServer` may come at any time.
std::mutex& serverMutex() {
    static std::mutex mutex;
    return mutex;
}

CommentRows::Server& installedServer() {
    static CommentRows::Server server;
    return server;
}

// Hands out a copy so that the calls run with the mutex released. Were it held, a call that led
// back to `setServer` or `server` on the same thread would lock a non-recursive mutex twice.
CommentRows::Server server() {
    std::lock_guard<std::mutex> lock(serverMutex());
    return installedServer();
}

// Without an installed call `done` is dropped and never runs; only a log line is left.
void fetchComments(int bookId, std::function<void()> done) {
    CommentRows::Server calls = server();
    if (calls.fetchComments)
        calls.fetchComments(bookId, std::move(done));
    else
        App::log("CommentRows: no server to ask for the comments of book", bookId);
}

}  // namespace

long long CommentRows::number(const MRWStructMap& row, const char* name, long long otherwise) {
    return MRWStruct::getMapInt64(row, name, otherwise);
}

std::string CommentRows::text(const MRWStructMap& row, const char* name) {
    return MRWStruct::getMapString(row, name, "");
}

bool CommentRows::isOwn(const MRWStructMap& row) {
    // A row without a writer yields -999, and the test for a positive id also keeps a member id of
    // 0 from matching a row whose writer is 0.
    const long long memberId = number(row, "headportait", -999);
    return memberId > 0 && memberId == App::getMemberId();
}

std::string CommentRows::maskedName(const std::string& name) {
    // The length is counted in bytes. "13800001234" becomes "138****1234": bytes 0 to 2 and 7 to
    // 10 stay, the four between are replaced. Any other length passes unchanged.
    if (name.size() != 11)
        return name;
    for (unsigned char c : name) {
        // Masking inside a multi-byte character would cut it into invalid text.
        if (c >= 0x80)
            return name;
    }
    return name.substr(0, 3) + "****" + name.substr(7);
}

std::string CommentRows::starPicture(int rating) {
    // A rating of 0, which `fill` assumes when the row has none, therefore shows five stars, as
    // does anything above 4.
    if (rating >= 1 && rating <= 4)
        return "other/Backcover_star" + std::to_string(rating) + "_736h.png";
    return "other/Backcover_star5_736h.png";
}

std::string CommentRows::lengthText(long long seconds) {
    // The longest value needs 20 characters with its sign, plus a space, the quote mark and the
    // terminator: 23 of the 32 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%lld \"", seconds);
    return text;
}

std::vector<MRWStructMap> CommentRows::read(int bookId, int memberFilter) {
    std::vector<MRWStructMap> out;
    const std::string writable = files()->getWritablePath();
    // Held for the whole loop, because `cache` is a reference to the shared map and not a copy.
    // The mutex is not recursive, so a caller must not hold it already.
    std::lock_guard<std::mutex> lock(App::getDataMutex());
    const MRWStructMap& cache = App::GetInstance()->myData;
    const long long count =
        MRWStruct::getMapInt64(cache, formatKey("comment_bookid=%d", bookId), 0);
    // The server's count may exceed what one answer carries: only the stored entries are rows.
    const long long stored =
        MRWStruct::getMapInt64(cache, formatKey("comment_bookid=%d+stored", bookId), 0);
    // A count of 50 with 20 stored entries gives at most 20 rows. If either number is missing it
    // reads as 0 and there are no rows.
    const long long last = std::min(count, stored);
    for (int i = 0; i < last; ++i) {
        const std::string indexKey = formatKey("comment_bookid=%d+index=%d", bookId, i);
        // One index entry holds the comment id as its number and the kind as its text. A place
        // without an entry, such as a deleted comment leaves, reads as -999 and is skipped while
        // the loop goes on.
        const long long commentId = MRWStruct::getMapInt64(cache, indexKey, -999);
        if (commentId == -999)
            continue;
        const int id = static_cast<int>(commentId);
        const std::string kind = MRWStruct::getMapString(cache, indexKey, "");
        const std::string authorKey =
            formatKey("comment_gevalId=%d+commentTime+memberName+memberId", id);
        long long rating = 0;
        long long time = 0;
        long long length = 0;
        int type = 0;
        std::string text;
        std::string name;
        // A kind other than these two still yields a row: type 0 with an empty name and text, and
        // a rating of 0.
        if (kind == "TEXT") {
            const std::string contentKey = formatKey("comment_gevalId=%d+score+content", id);
            rating = MRWStruct::getMapInt64(cache, contentKey, 4);
            text = MRWStruct::getMapString(cache, contentKey, "");
            time = MRWStruct::getMapInt64(cache, authorKey, 0);
            name = MRWStruct::getMapString(cache, authorKey, kUnnamed);
        } else if (kind == "VOICE") {
            const std::string voiceKey = formatKey("comment_gevalId=%d+score+url+gevalTime", id);
            rating = MRWStruct::getMapInt64(cache, voiceKey, 3);
            // The length in seconds is kept in the entry's pointer field. It is cast back to an
            // integer and must never be dereferenced.
            length = static_cast<long long>(
                reinterpret_cast<intptr_t>(MRWStruct::getMapRef(cache, voiceKey, nullptr)));
            time = MRWStruct::getMapInt64(cache, authorKey, 0);
            name = MRWStruct::getMapString(cache, authorKey, kUnnamed);
            type = 1;
        }
        const std::string avatarKey = formatKey("comment_gevalId=%d+memberId+AvatarUrl", id);
        const long long memberId = MRWStruct::getMapInt64(cache, avatarKey, 0);
        // A comment without an avatar entry counts as member 0, so a filter for a real member
        // leaves it out and -1 lets it through.
        if (memberFilter != -1 && memberFilter != memberId)
            continue;
        MRWStructMap row;
        put(row, "headportait", memberId, MRWStruct::getMapString(cache, avatarKey, ""));
        put(row, "userName", bookId, maskedName(name));
        put(row, "startCount", rating, "");
        put(row, "context", -999, text);
        put(row, "type", type, "");
        put(row, "voicelength", length, "");
        put(row, "time", time, "");
        // Text rows get a path too, whether or not a file exists. The number stored with it is the
        // comment id that playback and deletion use.
        put(row, "voicepath", id, writable + "voiceComment/" + std::to_string(id) + ".mp3");
        put(row, "cacheIndex", i, "");
        out.push_back(std::move(row));
    }
    return out;
}

void CommentRows::fill(const Widgets& widgets, const MRWStructMap& row, float starsWidth,
                       float starsHeight) {
    if (widgets.name != nullptr)
        widgets.name->setString(text(row, "userName"));
    if (widgets.date != nullptr)
        widgets.date->setString(App::getFormatTime(static_cast<long>(number(row, "time", 0))));
    if (widgets.length != nullptr)
        widgets.length->setString(lengthText(number(row, "voicelength", 0)));
    if (widgets.stars != nullptr) {
        const std::string picture = starPicture(static_cast<int>(number(row, "startCount", 0)));
        if (files()->isFileExist(files()->fullPathForFilename(picture))) {
            widgets.stars->loadTexture(picture);
            // Must be off for the size set next to hold; otherwise the image view would take the
            // size of its texture.
            widgets.stars->ignoreContentAdaptWithSize(false);
            widgets.stars->setContentSize(engine::Size(starsWidth, starsHeight));
        }
    }
}

void CommentRows::animate(engine::Sprite* sprite, int commentId, const std::string& stopEvent) {
    if (sprite == nullptr)
        return;
    engine::Action* running = sprite->getActionByTag(kAnimationTag);
    // Binding the same playing row again must not start its animation over, so a new one is made
    // only when none is running.
    if (running == nullptr || running->isDone()) {
        engine::Action* animation = FrameAnimation::create(3, kVoiceSheet, kVoiceFrames, 0.2f);
        animation->setTag(kAnimationTag);
        sprite->runAction(animation);
    }
    // A recycled sprite gets a fresh listener, never a second one.
    ScreenKit::dispatcher()->removeEventListenersForTarget(sprite);
    // The listener belongs to the sprite through its scene graph priority, which is how
    // `removeEventListenersForTarget` finds it when the sprite is bound again or made still.
    auto* listener =
        engine::EventListenerCustom::create(stopEvent, [sprite, commentId](engine::EventCustom* e) {
            // The payload is the id of the comment that now plays (none: every one stops).
            const int playing = static_cast<int>(reinterpret_cast<intptr_t>(e->getUserData()));
            // The comment id travels as an integer inside the payload pointer. With payload 7 the
            // sprite of comment 7 goes on and that of comment 8 stops. Testing for null keeps an
            // event without payload from being taken for comment id 0.
            if (e->getUserData() != nullptr && playing == commentId)
                return;
            // Actions stop before the frame is set, or the running animation would soon replace
            // it.
            sprite->stopAllActions();
            showStillFrame(sprite);
        });
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(listener, sprite);
}

void CommentRows::still(engine::Sprite* sprite) {
    if (sprite == nullptr)
        return;
    sprite->stopAllActions();
    // The old listener still holds the comment id of the row the sprite showed before, so it goes
    // together with the animation.
    ScreenKit::dispatcher()->removeEventListenersForTarget(sprite);
    showStillFrame(sprite);
}

void CommentRows::showStillFrame(engine::Sprite* sprite) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (frames->getSpriteFrameByName(kStillFrame) == nullptr)
        frames->addSpriteFramesWithFile(kVoiceSheet);
    // Looks a second time because loading the sheet may not have brought the frame; the sprite
    // then keeps the picture it has.
    if (frames->getSpriteFrameByName(kStillFrame) != nullptr)
        sprite->setSpriteFrame(kStillFrame);
}

bool CommentRows::play(const MRWStructMap& row, std::function<void()> finished) {
    if (number(row, "type", 1) != 1)
        return false;
    const std::string path = text(row, "voicepath");
    // Checked before any sound is touched, so a missing recording leaves the current playback and
    // the music as they are.
    if (!files()->isFileExist(path))
        return false;
    MRWSound* sound = MRWSound::getInstance();
    sound->pauseBackGroundMusic();
    sound->stopAll();
    // `finished` is moved into the callback and lives as long as the playback needs it. It may be
    // empty, hence the test before the call.
    sound->play(
        path,
        [finished = std::move(finished)](int, std::string) {
            if (finished)
                finished();
            MRWSound::getInstance()->resumeBackGroundMusic();
        },
        false, 1.0f);
    return true;
}

void CommentRows::stopPlayback(const std::string& stopEvent) {
    // Does not ask whether anything is playing, so callers may use it as a plain reset.
    MRWLayer::sendNotify(stopEvent, "", -999);
    MRWSound::getInstance()->stopAll();
    MRWSound::getInstance()->resumeBackGroundMusic();
}

void CommentRows::setServer(Server calls) {
    // Replaces both calls at once. Work that has already copied the earlier ones finishes with
    // those.
    std::lock_guard<std::mutex> lock(serverMutex());
    installedServer() = std::move(calls);
}

void CommentRows::offerDeletion(const MRWStructMap& row, int listBookId, int memberFilter,
                                const std::string& reloadEvent) {
    // These lambdas run after this method has returned, so they capture by value; the caller's row
    // may be gone by the time the question is answered.
    auto reload = [reloadEvent, memberFilter] {
        MRWLayer::sendNotify(reloadEvent, "", memberFilter);
    };
    auto deletion = [row, listBookId, reload] {
        const int commentId = static_cast<int>(number(row, "voicepath", -999));
        // The entry is found through the book id and place stored in the row itself. `listBookId`
        // serves only to ask for the list's comments again.
        const int book = static_cast<int>(number(row, "userName", -999));
        const int cacheIndex = static_cast<int>(number(row, "cacheIndex", -999));
        const std::string entry = formatKey("comment_bookid=%d+index=%d", book, cacheIndex);
        auto forget = [entry] {
            // The lock ends with this lambda. Posting the reload event under it would deadlock as
            // soon as a handler called `read`, which takes the same mutex.
            std::lock_guard<std::mutex> lock(App::getDataMutex());
            MRWStruct::deleteMapMRWStruct(&App::GetInstance()->myData, entry);
        };
        forget();
        const std::string voice =
            files()->getWritablePath() + "voiceComment/" + std::to_string(commentId) + ".mp3";
        // A text comment has an id but no recording, so there is often nothing to remove.
        if (files()->isFileExist(voice))
            files()->removeFile(voice);
        Server calls = server();
        if (!calls.deleteComment) {
            App::log("CommentRows: no server to delete comment", commentId);
            return;
        }
        // On success the list is told at once and again when the fresh comments are stored. On
        // failure only the fetch is made, and the event follows once it is done.
        calls.deleteComment(
            commentId,
            [forget, listBookId, reload] {
                forget();
                reload();
                fetchComments(listBookId, reload);
            },
            [listBookId, reload] { fetchComments(listBookId, reload); });
    };
    MRWLayer* box = MRWLayer::MyMessageBox(App::getString("SHANCHUPINGLUN"),
                                           App::getString("SHANCHU"), deletion, "", nullptr);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Without a box or a running scene the question is never shown, and nothing is deleted.
    if (box == nullptr || scene == nullptr)
        return;
    scene->addChild(box, MRWLayer::popupZOrder(scene));
}
