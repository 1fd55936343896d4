#pragma once

/// The app's screens outside the picture-book player, as navigation addresses them.
enum MySceneName {
    LoadScene = 0,
    BookRoomScene = 1,
    ParentScene = 2,
    IndexScene = 3,
    LoginScene = 4,
    BabyCenterScene = 5,
    BookCity = 6,
    BookInfoScene = 7,
    BookCityCHILD = 8,
    PictureBook = 9,
    Recommend = 10,
    Free = 11,
    GoodReputation = 12,
    NewBook = 13,
    VodiVovuStore = 14,
    VIPBOOK = 15,
    BOOK = 16,
    NULLSCENE = 17,
};

/// Number of scene names (0 to 17).
constexpr int kMySceneNameCount = 18;

/// The enumeration name of `name` ("BookRoomScene"); "NULLSCENE" for a number outside 0-17.
const char* mySceneNameText(int name);
