// What a page shows over its sprites: subtitles, movies and particle systems.
#include "player/JsonParser.h"

#include "player/JsonParserReading.h"

namespace PQ {

using namespace jsonread;

namespace {

// The readers capture nothing, which lets each lambda convert to the plain function pointer
// RequiredField holds. One field may feed several setters: a position of x "10", y "20", z "3"
// gives the first two to setPosition along with the scales, and the "3" to setZOrder without any.
const std::vector<RequiredField<SubtitleData>> kSubtitleFields = {
    {{"image"}, {}, [](SubtitleData& d, const auto& t, const Scales&) { d.setImageId(t[0]); }},
    {{"position"},
     {"x", "y", "z"},
     [](SubtitleData& d, const auto& t, const Scales& s) {
         d.setPosition(t[0], t[1], s.cs, s.off);
         d.setZOrder(t[2]);
     }},
    {{"starttime"},
     {},
     [](SubtitleData& d, const auto& t, const Scales&) { d.setStartTime(t[0]); }},
    {{"duration"}, {}, [](SubtitleData& d, const auto& t, const Scales&) { d.setDuration(t[0]); }},
    {{"animationeffect"},
     {},
     [](SubtitleData& d, const auto& t, const Scales&) { d.setAnimationEffect(t[0]); }},
};

// The texts of "frame" arrive in subkey order, so t[2] is the width and t[3] the height.
// Reordering the subkeys means changing the reader's indices too.
const std::vector<RequiredField<MovieData>> kMovieFields = {
    {{"movie"}, {}, [](MovieData& d, const auto& t, const Scales&) { d.setMovieId(t[0]); }},
    {{"scalingmode"},
     {},
     [](MovieData& d, const auto& t, const Scales&) { d.setScalingMode(t[0]); }},
    {{"controlstyle"},
     {},
     [](MovieData& d, const auto& t, const Scales&) { d.setControlStyle(t[0]); }},
    {{"moviesourcetype"},
     {},
     [](MovieData& d, const auto& t, const Scales&) { d.setMovieSourceType(t[0]); }},
    {{"frame"},
     {"x", "y", "width", "height"},
     [](MovieData& d, const auto& t, const Scales& s) {
         d.setFrame(t[0], t[1], t[2], t[3], s.cs, s.rs);
     }},
};

// "image" comes before "position", so a particle system without an image keeps its default
// position and z-order even when the JSON gives them.
const std::vector<RequiredField<ParticleSystemData>> kParticleFields = {
    {{"particle"},
     {},
     [](ParticleSystemData& d, const auto& t, const Scales&) { d.setParticleStyle(t[0]); }},
    {{"category"},
     {},
     [](ParticleSystemData& d, const auto& t, const Scales&) { d.setCategory(t[0]); }},
    {{"image"},
     {},
     [](ParticleSystemData& d, const auto& t, const Scales&) { d.setImageId(t[0]); }},
    {{"position"},
     {"x", "y", "z"},
     [](ParticleSystemData& d, const auto& t, const Scales& s) {
         d.setPosition(t[0], t[1], s.cs);
         d.setZorder(t[2]);
     }},
};

}  // namespace

// Shared loop for sets whose elements wrap one object under a key, such as {"subtitle": {...}}.
// The caller supplies the message texts and the function that reads the inner object. An element
// without that object is reported and skipped, and the loop goes on.
int JsonParser::readEach(const Value& set, const char* notArray, const char* setName,
                         const char* key, const char* kind,
                         const std::function<int(const Value&)>& readOne) {
    if (!set.IsArray()) {
        note(notArray);
        return -1;
    }
    int result = 0;
    int index = 0;
    for (const Value& element : set.GetArray()) {
        const Value* item = objectAt(element, key);
        // Lives for one turn of the loop, so the element's name is set while readOne runs and
        // taken back on every way out, including the continue. Numbers start at 1 and count
        // malformed elements as well: after a bad second subtitle the next is still "subtitle 3".
        Place place(*this, elementName(kind, element, nullptr, ++index));
        if (item == nullptr) {
            result =
                fail(std::string(setName) + " element is not a {\"" + key + "\": {...}} object");
            continue;
        }
        result = readOne(*item);
    }
    return result;
}

int JsonParser::setSubtitleDataToPageData(const Value& set) {
    return readEach(set, "subtitleData is wrong", "subtitleset", "subtitle", "subtitle",
                    [this](const Value& subtitle) { return setJsonToSubtitleData(subtitle); });
}

// Adds the subtitle to the page even when a field is missing. Without "starttime", for example, it
// has its image and position, while "duration" and "animationeffect" keep their defaults although
// the JSON may hold them.
int JsonParser::setJsonToSubtitleData(const Value& s) {
    SubtitleData subtitle;
    // The style text is a temporary that Scales only refers to. It lasts until the end of this
    // statement, which covers the whole reading, so the Scales must not be kept beyond it.
    const std::string missing =
        readRequired(s, "subtitle", kSubtitleFields, subtitle, Scales{rs_, cs_, off_, ""});
    page_.setSubtitleSet(subtitle);
    return missing.empty() ? 0 : fail(missing);
}

int JsonParser::setMovieDataToPageData(const Value& set) {
    return readEach(set, "movieData is wrong", "movieset", "movie", "movie",
                    [this](const Value& movie) { return setJsonToMovieData(movie); });
}

int JsonParser::setJsonToMovieData(const Value& m) {
    MovieData movie;
    const std::string missing =
        readRequired(m, "movie", kMovieFields, movie, Scales{rs_, cs_, off_, ""});
    // Stored before the missing field is reported, so a failure result does not mean that the page
    // has no such movie.
    page_.setMovieData(movie);
    return missing.empty() ? 0 : fail(missing);
}

int JsonParser::setParticleSystemDataToPageData(const Value& set) {
    return readEach(
        set, "particleData is wrong", "particleset", "particle", "particle",
        [this](const Value& particle) { return setJsonToParticleSystemData(particle); });
}

// The caller's Place already names the element, so the text "particle" passed here only starts the
// message, as in: particle has no "image".
int JsonParser::setJsonToParticleSystemData(const Value& p) {
    ParticleSystemData particle;
    const std::string missing =
        readRequired(p, "particle", kParticleFields, particle, Scales{rs_, cs_, off_, ""});
    page_.setParticleSystemData(particle);
    return missing.empty() ? 0 : fail(missing);
}

}  // namespace PQ
