/*
 * Checks the records of a number, a text and an object pointer that MRWStruct keeps in a map under
 * text keys. Writes to an existing key merge part by part, with -999, the empty text and nullptr
 * standing for "not set". Reads and deletes depend on whether the key is present, and records
 * point at their object without owning it.
 */
#include <gtest/gtest.h>

#include "app/MRWStruct.h"
#include "engine/scene/Node.h"

namespace {

// Makes distinct, non-null pointers for comparison only. No object lives there, so they must never
// be dereferenced or retained.
engine::Ref* object(int n) {
    return reinterpret_cast<engine::Ref*>(static_cast<intptr_t>(n * 16));
}

// Each case upserts a first and a second write of the same key and checks what is left.
struct UpsertCase {
    const char* name;
    MRWStruct first;
    MRWStruct second;
    MRWStruct expected;
};

TEST(MRWStructTest, UnsetPartsNeverOverwriteSetOnes) {
    // Only -999 counts as an unset number, so writing 0 over 5 leaves 0. A first write creates the
    // entry even when all its parts are unset.
    const UpsertCase cases[] = {
        {"text joins number", {5, "", nullptr}, {-999, "x", nullptr}, {5, "x", nullptr}},
        {"unset keeps all", {5, "x", object(1)}, {-999, "", nullptr}, {5, "x", object(1)}},
        {"zero is a value", {5, "x", object(1)}, {0, "", nullptr}, {0, "x", object(1)}},
        {"set replaces set", {5, "x", object(1)}, {6, "y", object(2)}, {6, "y", object(2)}},
        {"first write stores unset", {-999, "", nullptr}, {-999, "", nullptr}, {-999, "", nullptr}},
    };
    for (const UpsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        MRWStructMap map;
        EXPECT_EQ(1, MRWStruct::initMapMRWStruct(&map, "k", c.first.int64Data, c.first.stringData,
                                                 c.first.refData));
        EXPECT_EQ(1, MRWStruct::initMapMRWStruct(&map, "k", c.second.int64Data, c.second.stringData,
                                                 c.second.refData));
        // Asserted before the lookups, because map["k"] would itself insert a missing key.
        ASSERT_EQ(1u, map.size());
        EXPECT_EQ(c.expected.int64Data, map["k"].int64Data);
        EXPECT_EQ(c.expected.stringData, map["k"].stringData);
        EXPECT_EQ(c.expected.refData, map["k"].refData);
    }
}

TEST(MRWStructTest, ReadersGiveTheDefaultOnlyForAbsentKeys) {
    MRWStructMap map;
    MRWStruct::initMapMRWStruct(&map, "k", -999, "", nullptr);
    // The stored -999 comes back rather than the default 7: an unset part of a present key is
    // still an answer.
    EXPECT_EQ(-999, MRWStruct::getMapInt64(map, "k", 7));
    EXPECT_EQ(7, MRWStruct::getMapInt64(map, "absent", 7));
    EXPECT_EQ("", MRWStruct::getMapString(map, "k", "d"));
    EXPECT_EQ("d", MRWStruct::getMapString(map, "absent", "d"));
    EXPECT_EQ(object(3), MRWStruct::getMapRef(map, "absent", object(3)));

    EXPECT_EQ(0, MRWStruct::initMapMRWStruct(nullptr, "k", 1, "", nullptr));
    EXPECT_EQ(0, MRWStruct::deleteMapMRWStruct(&map, "absent"));
    EXPECT_EQ(1, MRWStruct::deleteMapMRWStruct(&map, "k"));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(0, MRWStruct::deleteMapMRWStruct(nullptr, "k"));
}

TEST(MRWStructTest, CopiesShareTheObjectWithoutRetainingIt) {
    engine::Node* node = engine::Node::create();
    // create() returns an autoreleased node; this second reference keeps it valid whatever the
    // records do.
    node->retain();
    {
        MRWStruct record(1, "a", node);
        MRWStruct copy = record;
        MRWStruct assigned;
        assigned = copy;
        EXPECT_EQ(node, assigned.refData);
        EXPECT_EQ("a", assigned.stringData);
        EXPECT_EQ(1u, copy.getReferenceCount());
    }
    // All three records are gone by now, and the count shows that neither copying nor destroying
    // them touched it.
    EXPECT_EQ(2u, node->getReferenceCount());  // ours and the autorelease pool's
    node->release();
}

}  // namespace
