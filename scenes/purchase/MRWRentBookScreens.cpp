// The confirmed rent: the book's name behind a wait overlay, a box with the name and the VIP days
// left, and the rent on the server. The rent's data and the silent rent live in
// data/MRWRentBook.h.

#include <memory>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "data/MRWRentBook.h"
#include "data/MyBook.h"
#include "data/User.h"
#include "net/AppHttp.h"
#include "scenes/kit/ScreenPopups.h"
#include "scenes/purchase/PurchaseRules.h"

namespace {

// The latest confirmed rent; a name arriving for an earlier one opens nothing.
int g_rentRequest = 0;

}  // namespace

void MRWRentBook::newRentBook(int bookId, int memberId, std::function<void()> done,
                              SceneLife::Watch life) {
    this->bookId = bookId;
    this->memberId = memberId;
    this->done = done;
    this->life = life;
    int request = ++g_rentRequest;
    std::shared_ptr<ScreenKit::WaitPicture> wait = ScreenKit::WaitPicture::show();
    AppHttp::getInstance()->httpBookInfo(bookId, [request, wait, life](std::string name) {
        wait->done();
        if (request != g_rentRequest)
            return;
        MRWRentBook::getInstance()->bookName = std::move(name);
        if (wait->tappedAway() || !life.alive())
            return;
        MRWRentBook::getInstance()->RentBookMessageBox();
    });
}

MRWLayer* MRWRentBook::RentBookMessageBox() {
    MRWLayer* box = ScreenKit::popup("rentbook", "BookInfo/csb/rentbook.csb");
    if (box == nullptr)
        return nullptr;
    engine::Node* root = box->getParentNode();
    ScreenKit::setText(root, "Text_6", bookName);
    ScreenKit::setText(root, "Text_6_0",
                       PurchaseRules::vipDaysText(User::getInstance()->getVipTime()));
    // What this box rents: later calls may change the service's fields meanwhile.
    int book = bookId;
    std::function<void()> onDone = done;
    SceneLife::Watch watch = life;
    auto sent = std::make_shared<bool>(false);
    ScreenKit::onTap(box->findControl("Button_2"), [box, book, onDone, watch, sent]() {
        if (*sent)
            return;  // one rent per box
        *sent = true;
        MRWSound::getInstance()->playButtonSound();
        ScreenKit::removeNode(box);
        std::shared_ptr<ScreenKit::WaitPicture> wait = ScreenKit::WaitPicture::show();
        AppHttp::getInstance()->httpRentBook(book, [book, onDone, watch, wait]() {
            wait->done();
            App::addvipBook(book);
            MyBook::getInstance()->addBook(
                book, static_cast<int>(MRWLayer::getCurrentTime4Second()), true);
            if (onDone && watch.alive())
                onDone();
        });
    });
    ScreenKit::onTap(box->findControl("Button_1"), [box]() {
        MRWSound::getInstance()->playButtonSound();
        ScreenKit::removeNode(box);
    });
    ScreenKit::show(box);
    return box;
}
