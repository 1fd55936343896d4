/*
 * Checks who owns the bytes of a Data: a copy gets a block of its own, while moving, takeBuffer
 * and fastSet pass the same block on without copying it. Whatever gives its block away is null
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/Data.h"

namespace engine {
namespace {

TEST(Data, CopiesOwnTheirBytes) {
    // The zeros show that the given size counts, not a terminator.
    const unsigned char bytes[] = {0, 1, 2, 0, 255};
    Data original(bytes, sizeof(bytes));
    ASSERT_EQ(original.getSize(), sizeof(bytes));
    EXPECT_NE(original.getBytes(), bytes);
    EXPECT_EQ(std::memcmp(original.getBytes(), bytes, sizeof(bytes)), 0);

    Data copy = original;
    copy.getBytes()[0] = 9;
    EXPECT_EQ(original.getBytes()[0], 0);
    EXPECT_NE(copy, original);

    copy = original;
    EXPECT_EQ(copy, original);
    // Self-assignment must not free the block before reading it.
    copy = copy;
    EXPECT_EQ(copy, original);
}

TEST(Data, MovesAndTransfersHandTheBlockOver) {
    Data source("abc", 3);
    const unsigned char* block = source.getBytes();
    Data moved = std::move(source);
    EXPECT_TRUE(source.isNull());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.getBytes(), nullptr);
    EXPECT_EQ(moved.getBytes(), block);

    size_t size = 0;
    std::unique_ptr<unsigned char[]> taken = moved.takeBuffer(&size);
    // The same address as at the start: no step copied the bytes.
    EXPECT_EQ(taken.get(), block);
    EXPECT_EQ(size, 3u);
    EXPECT_TRUE(moved.isNull());

    Data adopted;
    adopted.fastSet(std::move(taken), size);
    EXPECT_EQ(adopted.getBytes(), block);
    EXPECT_EQ(adopted, Data("abc", 3));

    adopted.clear();
    EXPECT_TRUE(adopted.isNull());
    EXPECT_EQ(adopted.getSize(), 0u);
    EXPECT_EQ(adopted, Data::Null);
}

TEST(Data, EmptyInputsGiveNullData) {
    EXPECT_TRUE(Data(nullptr, 10).isNull());
    EXPECT_TRUE(Data("x", 0).isNull());
    Data data;
    // A null pointer overrides the size, so 10 becomes 0.
    data.fastSet(nullptr, 10);
    EXPECT_EQ(data.getSize(), 0u);
    EXPECT_EQ(data.takeBuffer(), nullptr);
}

}  // namespace
}  // namespace engine
