#pragma once

#include <functional>
#include <string>

#include "app/SceneLife.h"

class MRWLayer;

/// The rent-with-VIP singleton: a VIP member takes a book as part of the membership. This is its
/// least form: the silent rent without any screen; the confirmed rent with its dialog comes with
/// the purchase screens. It lives for the whole process.
///
/// Threads: `getInstance` may be called from any thread; `backgroundThreadRentBook` and the
/// fields are for the render thread, where the server's answer, the records and `done` run too.
class MRWRentBook {
public:
    /// The singleton, made on first use.
    static MRWRentBook* getInstance();

    /// Rents the book through the member's VIP card without any screen: keeps the arguments and
    /// sends the rent call. On success records the book as a VIP book and as bought now, then runs
    /// `done` (when set); on failure nothing further happens. Each rent records and runs what its
    /// own call was given, whatever later calls keep here.
    void backgroundThreadRentBook(int bookId, int memberId, std::function<void()> done);

    /// Rents the book after a confirmation (scenes/purchase/MRWRentBookScreens.cpp): its name
    /// behind a wait overlay, a box with the name and the VIP days left, then the rent. `done`
    /// runs after a successful rent while `life` (the opening screen's) lasts; the records are
    /// kept either way.
    void newRentBook(int bookId, int memberId, std::function<void()> done,
                     SceneLife::Watch life = SceneLife::Watch());
    MRWLayer* RentBookMessageBox();

    MRWRentBook(const MRWRentBook&) = delete;
    MRWRentBook& operator=(const MRWRentBook&) = delete;

    /// The latest caller's callback, book and member id (the server call takes the member id
    /// itself).
    std::function<void()> done;
    int bookId = 0;
    int memberId = 0;
    std::string bookName;
    SceneLife::Watch life;

private:
    MRWRentBook() = default;
};
