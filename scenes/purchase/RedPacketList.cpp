/*
 * Fills red-packet slots from the packets App holds and opens two pop-ups, the packet list and its
 * rules. fill takes the packets in pairs, builds a row for each pair and passes them to the inner
 * fillSlot; showRedPacket uses it for viewing only and runs it again on a notification. In a
 * choosable slot a tap writes the choice into the shared MRWBuyBook object and then sends
 * "selectOver", on which the slots redraw their ticks from that object. The pop-ups lead to each
 * other: closing the rules opens the list anew.
 */
#include "scenes/purchase/RedPacketList.h"

#include <string>
#include <vector>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/MRWStruct.h"
#include "data/MRWBuyBook.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "scenes/kit/ScreenPopups.h"
#include "scenes/purchase/PurchaseRules.h"

namespace RedPacketList {

namespace {

constexpr float kRowWidth = 500;
constexpr float kRowHeight = 200;

long long expiringCount() {
    // myData is read under App's data mutex, held just for this lookup; a missing count reads as
    // 0.
    std::lock_guard<std::mutex> lock(App::getDataMutex());
    return MRWStruct::getMapInt64(App::GetInstance()->myData, "expiring_coupon_count", 0);
}

void fillSlot(engine::Node* slot, const MRWStructMap& packet, bool choosable) {
    // The fallback -999 equals PurchaseRules::kUnset, so a packet lacking its id or amount fails
    // slotShown and its slot is hidden.
    long long id = MRWStruct::getMapInt64(packet, "coupon_id", -999);
    long long amount = MRWStruct::getMapInt64(packet, "coupon_amount", -999);
    std::string expiry = MRWStruct::getMapString(packet, "coupon_expire_time", "");
    if (slot == nullptr)
        return;
    bool shown = PurchaseRules::slotShown(id, amount, expiry);
    // Set both ways, so a slot hidden earlier comes back when it is filled with a complete packet.
    slot->setVisible(shown);
    if (!shown)
        return;
    ScreenKit::setText(slot, "Text_3", PurchaseRules::slotExpiryText(expiry));
    ScreenKit::setText(slot, "Text_1", PurchaseRules::slotAmountText(amount));
    engine::Node* check = slot->getChildByName("Image_2");
    // View-only slots end here, with the tick hidden and neither a touch handler nor a
    // "selectOver" listener.
    if (!choosable) {
        if (check != nullptr)
            check->setVisible(false);
        return;
    }
    MRWBuyBook* buy = MRWBuyBook::GetInstance();
    if (check != nullptr) {
        check->setTag(static_cast<int>(id));
        // A packet chosen before this slot was filled shows its tick at once, without waiting for
        // a notification.
        check->setVisible(id == buy->couponId);
    }
    if (auto* card = dynamic_cast<engine::ui::Widget*>(slot->getChildByName("Image_1"))) {
        card->setTag(static_cast<int>(id));
        card->setTouchEnabled(true);
        // Touches are passed on as well, so that a drag starting on a card can still scroll the
        // list behind it.
        card->setSwallowTouches(false);
        card->addTouchEventListener(
            [id, amount](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                MRWBuyBook* buyBook = MRWBuyBook::GetInstance();
                // A tap counts only if no move came between press and release: BEGAN arms, MOVED
                // disarms, ENDED checks. Without this, letting go after a scroll would choose a
                // packet. The flag sits in the shared object, so all slots use the same one.
                switch (type) {
                    case engine::ui::Widget::TouchEventType::BEGAN:
                        buyBook->touchArmed = true;
                        break;
                    case engine::ui::Widget::TouchEventType::MOVED:
                        buyBook->touchArmed = false;
                        break;
                    case engine::ui::Widget::TouchEventType::ENDED:
                        if (!buyBook->touchArmed)
                            break;
                        // The choice is stored before the notification goes out, because the
                        // listeners compare their own id with couponId. Going from packet 11 to
                        // packet 12, slot 11 loses its tick and slot 12 gains one.
                        buyBook->couponAmount = static_cast<int>(amount);
                        buyBook->couponId = static_cast<int>(id);
                        buyBook->manualChoice = true;
                        buyBook->choiceMade = true;
                        MRWLayer::sendNotify("selectOver", "", -999);
                        break;
                    default:
                        break;
                }
            });
    }
    ScreenKit::listen(slot, "selectOver", [slot, id](int) {
        ScreenKit::setVisible(slot, "Image_2", id == MRWBuyBook::GetInstance()->couponId);
    });
}

}  // namespace

void fillSlot(engine::Node* slot, int index, bool choosable) {
    std::vector<MRWStructMap> packets = App::getRedPackets();
    // An index outside the current packets leaves the slot exactly as it was, neither hidden nor
    // cleared.
    if (index < 0 || index >= static_cast<int>(packets.size()))
        return;
    fillSlot(slot, packets[static_cast<size_t>(index)], choosable);
}

void fill(engine::ui::ListView* list, bool choosable) {
    if (list == nullptr) {
        App::log("listview is null");
        return;
    }
    // fill can run repeatedly on the same list; without clearing, the rows would pile up.
    list->removeAllItems();
    std::vector<MRWStructMap> packets = App::getRedPackets();
    size_t count = packets.size();
    // Two packets to a row: 5 packets give rows (0, 1), (2, 3) and (4).
    for (size_t i = 0; i < count; i += 2) {
        engine::ui::Layout* row = engine::ui::Layout::create();
        MRWLayer* item = ScreenKit::popup("listviewItem", "Pay/csb/item.csb");
        if (row == nullptr || item == nullptr)
            continue;
        row->setContentSize(engine::Size(kRowWidth, kRowHeight));
        engine::Node* left = item->getParentNode()->getChildByName("FileNode_1");
        engine::Node* right = item->getParentNode()->getChildByName("FileNode_2");
        fillSlot(left, packets[i], choosable);
        if (i + 1 < count)
            fillSlot(right, packets[i + 1], choosable);
        item->getParentNode()->setAnchorPoint(engine::Vec2::ZERO);
        // With an odd count the last row has no second packet, and fillSlot was not called for its
        // right half, so that half is hidden here.
        if (i + 1 >= count && right != nullptr)
            right->setVisible(false);
        row->addChild(item);
        list->pushBackCustomItem(row);
    }
    list->jumpToTop();
}

MRWLayer* showRedPacket(engine::Node* parent) {
    if (parent == nullptr)
        return nullptr;
    MRWLayer* layer = ScreenKit::popup("BookInfo", "Pay/csb/selectredpacket.csb");
    if (layer == nullptr)
        return nullptr;
    if (auto* expiring = layer->findControl("Text_1"))
        ScreenKit::setText(expiring->getParent(), "Text_1",
                           PurchaseRules::expiringText(expiringCount()));
    for (const char* hidden : {"Text_2", "Image_4"}) {
        if (engine::Node* node = layer->findControl(hidden))
            node->setVisible(false);
    }
    auto* list = dynamic_cast<engine::ui::ListView*>(layer->findControl("ListView_1"));
    if (list != nullptr) {
        list->setScrollBarEnabled(true);
        list->setScrollBarAutoHideEnabled(false);
    }
    // The pop-up is a child of `parent`, so the parent is there whenever one of its controls
    // is tapped.
    ScreenKit::onGuardedTap(layer->findControl("Image_5"), "BookInfoSceneREDPACKETMESSAGETime",
                            [layer, parent]() {
                                // The list closes before the rules open. The callback passed on
                                // builds a new list on the same parent, so the packets and the
                                // expiring count are read again on the way back.
                                ScreenKit::removeNode(layer);
                                showRules(parent, [parent]() { showRedPacket(parent); });
                            });
    ScreenKit::onEitherTap(layer, "Image_3", "Image_2",
                           [layer]() { ScreenKit::removeNode(layer); });
    ScreenKit::centre(layer, layer->getParentNode());
    // The packets already held are shown straight away, and the listener below refills the list
    // when "httpUserRedPacketSuccess" arrives. If the layout has no ListView_1, fill only logs.
    fill(list, false);
    ScreenKit::listen(layer, "httpUserRedPacketSuccess", [list](int) { fill(list, false); });
    parent->addChild(layer);
    return layer;
}

MRWLayer* showRules(engine::Node* parent, std::function<void()> onBack) {
    MRWLayer* rules = ScreenKit::popup("BookInfo", "Pay/csb/redpacketmessage.csb");
    // When this returns null, onBack is not called; it runs only from the two closing controls.
    if (rules == nullptr || parent == nullptr)
        return nullptr;
    ScreenKit::onEitherTap(rules, "Image_3", "Image_2", [rules, onBack]() {
        ScreenKit::removeNode(rules);
        // onBack may be empty, in which case closing the rules opens nothing.
        if (onBack)
            onBack();
    });
    ScreenKit::centre(rules, rules->getParentNode());
    parent->addChild(rules);
    return rules;
}

}  // namespace RedPacketList
