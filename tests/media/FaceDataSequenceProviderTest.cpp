/*
 * Writes small protobuf bins into scratch folders, names them in a sequence JSON, and checks which
 * faces FaceDataSequenceProvider returns for a millisecond timestamp. The helpers form a chain:
 * faces are collected into timed instants, instants are serialised to bytes and written to disk,
 * and the answer is reduced to one integer per face for comparison. A second encoder builds the
 * same format byte by byte, so decoding is also checked without the generated classes. The
 * provider holds a decoded bin between queries, so the order of queries and file writes within a
 * test matters. The remaining tests cover which JSON items and bin names become bins at all.
 */
#include "media/FaceDataSequenceProvider.h"

#include "media/face_data.pb.h"
#include "support/LogCapture.h"
#include "template/TemplateJson.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MediaTestSupport.h"

using namespace NQVideoEngine::Core;
namespace fs = std::filesystem;

namespace {

// The provider keeps a face when it has exactly this many landmarks. The field test also builds
// faces with one fewer and one more to hit both sides of the limit.
constexpr int kLandmarks = 1434;

// A face whose landmark values are all `marker` (stored, before the division by 32767).
face_data::KeyFrame face(int marker, int landmarks = kLandmarks)
{
    // The count can be changed so that a test can build a face the provider must drop. The marker
    // is the stored integer, so face(32767) is read back as 1.0.
    face_data::KeyFrame f;
    for (int i = 0; i < landmarks; ++i) {
        f.add_landmarks(marker);
    }
    return f;
}

// One instant holding one face per marker.
face_data::FaceData instant(uint64_t timeMs, const std::vector<int>& markers)
{
    // Faces keep the order of the markers. An empty marker list still produces an instant, which
    // differs from having no instant at that time.
    face_data::FaceData d;
    d.set_time_ms(timeMs);
    for (int marker : markers) {
        *d.add_faces() = face(marker);
    }
    return d;
}

std::string serialise(const std::vector<face_data::FaceData>& instants)
{
    face_data::FaceDataList list;
    for (const auto& d : instants) {
        *list.add_frames() = d;
    }
    return list.SerializeAsString();
}

// ASSERT_TRUE returns from the enclosing function, so this helper must return void. A failed write
// ends the helper and marks the test as failed, but the calling test carries on.
void writeFile(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(mediatest::writeBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()))) << path;
}

// A fresh folder for the bins of one test.
std::string binFolder(const std::string& name)
{
    const std::string dir = mediatest::scratchPath(name);
    // Leftovers from an earlier run would change results: create_symlink throws when the link
    // already exists, and a bin that should be missing could still be there.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The stored marker of every face, -1 per face whose landmarks are not all one value.
std::vector<int> markers(const FrameFaceData& faces)
{
    std::vector<int> out;
    for (const FaceLandmarkKeyFrame& f : faces) {
        // Rounding undoes the division by 32767 despite float precision: a stored 7 becomes about
        // 0.000214, and multiplying back gives a value near 7 that rounds to 7. The empty check
        // comes first because element 0 is read here.
        int marker = f.landmarks.empty() ? -1 : static_cast<int>(std::lround(f.landmarks[0] * 32767.0));
        for (float v : f.landmarks) {
            // Exact float comparison works because equal stored integers go through the same
            // conversion and give identical floats.
            if (v != f.landmarks[0]) {
                marker = -1;
            }
        }
        // A wrong count also gives -1, so a matching marker vouches for the number of landmarks as
        // well as their value.
        if (f.landmarks.size() != static_cast<size_t>(kLandmarks)) {
            marker = -1;
        }
        out.push_back(marker);
    }
    return out;
}

std::string sequenceJson(const std::string& prefix, const std::string& items)
{
    // Both arguments are pasted in without escaping, so they must already be valid JSON text.
    // Names with a backslash or a null character need a real JSON writer, as in the bin name test.
    return "{\"prefix\":\"" + prefix + "\",\"data\":[" + items + "]}";
}

// Hand-made protobuf encoding, independent of the generated classes.
struct Wire {
    // Each method appends here and returns the same object, so the order of a call chain is the
    // order of the bytes.
    std::string bytes;
    Wire& varint(uint64_t v)
    {
        // Seven bits are written per byte, lowest group first, with the high bit set while more
        // follow. For example, 200 becomes 0xC8 0x01, and 5 stays the single byte 0x05.
        while (v >= 0x80) {
            bytes += static_cast<char>((v & 0x7F) | 0x80);
            v >>= 7;
        }
        bytes += static_cast<char>(v);
        return *this;
    }
    // The shift binds tighter than the OR, so field 2 with wire type 2 gives 2 * 8 + 2 = 18, or
    // 0x12.
    Wire& tag(int number, int wireType) { return varint(static_cast<uint64_t>(number << 3 | wireType)); }
    // Zigzag keeps small negative numbers short. For -3 the left side is 0xFFFFFFFA and the sign
    // shift gives 0xFFFFFFFF, so the XOR yields 5; 32767 becomes 65534.
    Wire& zigzag(int32_t v) { return varint((static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31)); }
    Wire& fixed32(float f)
    {
        uint32_t u;
        // memcpy reads the bit pattern without breaking aliasing rules, and the shifts then emit
        // the lowest byte first whatever the byte order of the host. 1.0f becomes 00 00 80 3F.
        std::memcpy(&u, &f, 4);
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>((u >> (8 * i)) & 0xFF);
        }
        return *this;
    }
    Wire& message(int number, const Wire& inner)
    {
        // The length goes before the content, so the inner message must be finished before it is
        // nested. Its bytes are copied, and later additions to it would not show up here.
        tag(number, 2).varint(inner.bytes.size());
        bytes += inner.bytes;
        return *this;
    }
};

} // namespace

TEST(FaceDataSequenceProviderTest, AnswersLatestInstantAtOrBeforeAcrossBinWindows)
{
    const std::string dir = binFolder("face-lookup");
    // The two windows meet at 1000: a.bin covers 100 to 999 and b.bin covers 1000 to 1999. Each
    // bin's instants leave gaps, so a query can fall between them.
    writeFile(dir + "/a.bin", serialise({instant(100, {1}), instant(400, {2, 3})}));
    writeFile(dir + "/b.bin", serialise({instant(1200, {4}), instant(1500, {5})}));
    FaceDataSequenceProvider provider(sequenceJson(
        dir, "{\"start\":100,\"dur\":900,\"name\":\"a.bin\"},{\"start\":1000,\"dur\":1000,\"name\":\"b.bin\"}"));
    ASSERT_TRUE(provider.isValid());

    // The rows run in order against one provider, so each starts from the bin the previous one
    // left decoded. At 1000 the answer is empty, although a.bin ended with faces 2 and 3: an
    // instant does not carry over into the next window.
    const struct {
        uint64_t ms;
        std::vector<int> faces;
        const char* log; // expected in the log of this query, "" for nothing
    } cases[] = {
        {50, {}, "No landmark bin at timestamp: 50"}, // before the first bin
        {100, {1}, ""}, // exactly at the bin start and its first instant
        {399, {1}, ""}, {400, {2, 3}, ""}, {999, {2, 3}, ""},
        {1000, {}, "Not found landmark data in: 1000"}, // next bin, before its first instant
        {1499, {4}, ""}, {1999, {5}, ""},
        {2000, {}, "No landmark bin at timestamp: 2000"}, // the window end is outside it
        {450, {2, 3}, ""}, // back into the first bin
    };
    for (const auto& c : cases) {
        std::vector<int> got;
        // Capturing around a single query ties each message to its timestamp.
        const std::string log = nqtest::captureLog([&] { got = markers(provider.getFrameLandmark(c.ms)); });
        EXPECT_EQ(got, c.faces) << c.ms;
        // An empty expectation is strict: such a query must log nothing at all.
        if (*c.log) {
            EXPECT_NE(log.find(c.log), std::string::npos) << c.ms << ": " << log;
        } else {
            EXPECT_EQ(log, "") << c.ms;
        }
    }
}

TEST(FaceDataSequenceProviderTest, DecodesFaceFieldsAndSkipsFacesWithWrongLandmarkCount)
{
    const std::string dir = binFolder("face-fields");
    face_data::FaceData untimed; // no time: stored at instant 0
    // Start from zeros and set single landmarks, so the checks below can tell the first, second
    // and last positions from an untouched one.
    face_data::KeyFrame full = face(0);
    full.set_landmarks(0, 32767);
    full.set_landmarks(1, -16384);
    full.set_landmarks(kLandmarks - 1, 1);
    // Five values are stored, one more than the four compared below, so the surplus 999 must not
    // disturb the first four.
    for (int v : {32767, -32767, 16384, 1, 999}) {
        full.add_face_values(v);
    }
    // Six floats are fewer than the sixteen cells of the matrix. They overwrite cells 0 to 5, and
    // the rest must keep their identity values, which is why cells 10 and 15 are expected to be 1
    // while cell 5 is 15.
    for (int i = 0; i < 6; ++i) {
        full.add_transform(10.0f + static_cast<float>(i));
    }
    // There are four keys but three values. The last key repeats 1 without a partner, so it must
    // leave the pair (1, 10) as it is.
    for (uint32_t k : {1u, 300u, 7u, 1u}) {
        full.add_map_keys(k);
    }
    for (uint32_t v : {10u, 20u, 256u}) {
        full.add_map_values(v);
    }
    *untimed.add_faces() = face(9, kLandmarks - 1);
    *untimed.add_faces() = full;
    *untimed.add_faces() = face(8, kLandmarks + 1);
    *untimed.add_faces() = face(6);
    // Its one face has three landmarks, so the instant ends up without faces but still has to
    // count as an instant at 300.
    face_data::FaceData allSkipped = instant(300, {});
    *allSkipped.add_faces() = face(5, 3);
    // The second instant at 450 replaces the first; the one at 600 has no faces.
    writeFile(dir + "/f.bin", serialise({untimed, allSkipped, instant(450, {8}), instant(450, {7}), instant(600, {})}));

    FaceDataSequenceProvider provider(sequenceJson(dir, "{\"start\":0,\"dur\":1000,\"name\":\"f.bin\"}"));
    // The result is copied into a separate vector, so the references taken below do not depend on
    // what the provider does in later queries.
    std::vector<FaceLandmarkKeyFrame> faces;
    const std::string log = nqtest::captureLog([&] { faces = provider.getFrameLandmark(0); });
    // This has to be fatal, because faces[0] and faces[1] are indexed below.
    ASSERT_EQ(faces.size(), 2u) << "the faces with 1433 and 1435 landmarks are skipped, the others stay";
    EXPECT_NE(log.find("Insufficient number of face landmarks"), std::string::npos) << log;

    const FaceLandmarkKeyFrame& f = faces[0];
    ASSERT_EQ(f.landmarks.size(), static_cast<size_t>(kLandmarks));
    EXPECT_EQ(f.landmarks[0], 1.0f);
    // The expected value is divided as a double and then narrowed to float. Exact equality
    // therefore also pins the order of those two steps.
    EXPECT_EQ(f.landmarks[1], static_cast<float>(-16384 / 32767.0));
    EXPECT_EQ(f.landmarks[2], 0.0f);
    EXPECT_EQ(f.landmarks[kLandmarks - 1], static_cast<float>(1 / 32767.0));
    const float values[4] = {1.0f, -1.0f, static_cast<float>(16384 / 32767.0), static_cast<float>(1 / 32767.0)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.faceValues[i], values[i]) << i;
    }
    const float transform[16] = {10, 11, 12, 13, 14, 15, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(f.transform.m[i], transform[i]) << i;
    }
    // Pairs (1, 10), (300, 20) dropped for its key, (7, 256) dropped for its value; the 4th key has no value.
    EXPECT_EQ(f.byteMap, (std::map<uint8_t, uint8_t>{{1, 10}}));

    const FaceLandmarkKeyFrame& plain = faces[1];
    EXPECT_EQ(markers({plain}), std::vector<int>{6});
    // A face stored without a transform, values or map entries reads as identity, zeros and an
    // empty map.
    EXPECT_TRUE(plain.transform.isIdentity());
    EXPECT_EQ(plain.faceValues[0], 0.0f);
    EXPECT_EQ(plain.faceValues[3], 0.0f);
    EXPECT_TRUE(plain.byteMap.empty());

    EXPECT_EQ(markers(provider.getFrameLandmark(500)), std::vector<int>{7});
    // An instant whose faces were all dropped, or that had none, answers empty rather than an earlier instant.
    for (uint64_t ms : {300, 449, 600, 999}) {
        // 300 and 449 hit the instant whose face was dropped, 600 and 999 the one that had none.
        // Silence also shows that the bin is not decoded again, since decoding it logs the
        // landmark count message.
        std::string emptyLog;
        emptyLog = nqtest::captureLog([&] { EXPECT_TRUE(provider.getFrameLandmark(ms).empty()) << ms; });
        EXPECT_EQ(emptyLog, "") << ms;
    }
}

TEST(FaceDataSequenceProviderTest, ReadsTheWireFormatByHand)
{
    // Unpacked landmarks with negative values, a packed transform, and an unknown field in every message.
    Wire keyFrame;
    // Each landmark gets its own tag here, whereas the generated writer packs them, so the reader
    // has to accept both forms. Even positions hold 16384 and odd ones -32767.
    for (int i = 0; i < kLandmarks; ++i) {
        keyFrame.tag(1, 0).zigzag(i % 2 ? -32767 : 16384);
    }
    Wire packedValues;
    // Field 2 is packed: one tag and length, followed by the zigzag values back to back.
    packedValues.zigzag(-3).zigzag(32767);
    keyFrame.message(2, packedValues);
    Wire transform;
    transform.fixed32(2.5f).fixed32(-1.0f);
    keyFrame.message(3, transform);
    // One map key and one map value are written as plain varints, giving the pair 5 and 200.
    keyFrame.tag(4, 0).varint(5).tag(5, 0).varint(200);
    // Field 15 is the unknown one in this message; it must be skipped without disturbing the
    // fields already read.
    keyFrame.tag(15, 0).varint(1234);
    Wire faceData;
    // Time 250 comes first, then the face. Field 9 uses wire type 5, so the reader has to step
    // over four bytes rather than a varint.
    faceData.tag(1, 0).varint(250).message(2, keyFrame).tag(9, 5).fixed32(1.0f);
    Wire list;
    list.message(1, faceData).tag(7, 0).varint(1);

    const std::string dir = binFolder("face-wire");
    writeFile(dir + "/w.bin", list.bytes);
    FaceDataSequenceProvider provider(sequenceJson(dir, "{\"start\":0,\"dur\":1000,\"name\":\"w.bin\"}"));
    const FrameFaceData& faces = provider.getFrameLandmark(260);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].landmarks[0], static_cast<float>(16384 / 32767.0));
    EXPECT_EQ(faces[0].landmarks[1], -1.0f);
    EXPECT_EQ(faces[0].faceValues[0], static_cast<float>(-3 / 32767.0));
    EXPECT_EQ(faces[0].faceValues[1], 1.0f);
    EXPECT_EQ(faces[0].transform.m[0], 2.5f);
    EXPECT_EQ(faces[0].transform.m[1], -1.0f);
    EXPECT_EQ(faces[0].transform.m[5], 1.0f);
    EXPECT_EQ(faces[0].byteMap, (std::map<uint8_t, uint8_t>{{5, 200}}));
    // One millisecond before the single instant at 250 there is nothing to answer with.
    EXPECT_TRUE(provider.getFrameLandmark(249).empty());

    // The generated writer emits the tags the format fixes: packed repeated fields, time before faces.
    face_data::FaceData written = instant(5, {3});
    // An empty repeated field is not written at all, so each one needs a value for its tag to
    // appear.
    written.mutable_faces(0)->add_face_values(1);
    written.mutable_faces(0)->add_transform(1.0f);
    written.mutable_faces(0)->add_map_keys(1);
    written.mutable_faces(0)->add_map_values(1);
    const std::string bytes = written.SerializeAsString();
    ASSERT_GT(bytes.size(), 4u);
    // 0x08 is field 1 as a varint. Time 5 fits in the one byte after it, so the tag of the face,
    // 0x12, lands at index 2.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x08);
    EXPECT_EQ(static_cast<uint8_t>(bytes[2]), 0x12);
    face_data::KeyFrame single = written.faces(0);
    const std::string kf = single.SerializeAsString();
    EXPECT_EQ(static_cast<uint8_t>(kf[0]), 0x0A);
    std::vector<uint8_t> tags;
    // Each pass keeps a single field, which makes its tag the first byte. All four end in wire
    // type 2, so field 3 gives 3 * 8 + 2 = 0x1A.
    for (int f = 2; f <= 5; ++f) {
        face_data::KeyFrame only;
        only.CopyFrom(single);
        only.clear_landmarks();
        if (f != 2)
            only.clear_face_values();
        if (f != 3)
            only.clear_transform();
        if (f != 4)
            only.clear_map_keys();
        if (f != 5)
            only.clear_map_values();
        tags.push_back(static_cast<uint8_t>(only.SerializeAsString()[0]));
    }
    EXPECT_EQ(tags, (std::vector<uint8_t>{0x12, 0x1A, 0x22, 0x2A}));
    EXPECT_EQ(static_cast<uint8_t>(serialise({written})[0]), 0x0A);
}

TEST(FaceDataSequenceProviderTest, KeepsOneDecodedBinUntilAQueryLeavesItOrClear)
{
    const std::string dir = binFolder("face-window");
    writeFile(dir + "/a.bin", serialise({instant(0, {1})}));
    writeFile(dir + "/b.bin", serialise({instant(1000, {2})}));
    FaceDataSequenceProvider provider(sequenceJson(
        dir, "{\"start\":0,\"dur\":1000,\"name\":\"a.bin\"},{\"start\":1000,\"dur\":1000,\"name\":\"b.bin\"}"));
    EXPECT_EQ(markers(provider.getFrameLandmark(10)), std::vector<int>{1});

    // The file changes on disk: queries inside the window keep the decoded bin.
    writeFile(dir + "/a.bin", serialise({instant(0, {3})}));
    EXPECT_EQ(markers(provider.getFrameLandmark(500)), std::vector<int>{1});
    // Dropping the decoded bin does not drop the list of bins: the next query still finds a.bin
    // and reads its new content.
    provider.clear();
    EXPECT_EQ(markers(provider.getFrameLandmark(500)), std::vector<int>{3});

    // Version 4 is written while version 3 is decoded. The query at 1000 replaces it with b.bin,
    // so going back to 999 has to read the file again.
    writeFile(dir + "/a.bin", serialise({instant(0, {4})}));
    EXPECT_EQ(markers(provider.getFrameLandmark(1000)), std::vector<int>{2});
    EXPECT_EQ(markers(provider.getFrameLandmark(999)), std::vector<int>{4}) << "leaving the window decodes again";
}

TEST(FaceDataSequenceProviderTest, UnreadableBinsGiveNoFacesAndAreRetried)
{
    const std::string dir = binFolder("face-bad");
    // Losing its last ten bytes leaves the final frame shorter than its length prefix says, which
    // is what makes the truncated case unparsable.
    const std::string good = serialise({instant(0, {1}), instant(500, {2})});
    writeFile(dir + "/good.bin", serialise({instant(0, {9})}));
    // A folder under a bin's name exists on disk but cannot be read as a file.
    fs::create_directories(dir + "/folder.bin");
    const struct {
        const char* name;
        std::string bytes;
    } bins[] = {
        {"truncated.bin", good.substr(0, good.size() - 10)},
        {"corrupt.bin", std::string(64, '\xFF')},
        {"missing.bin", ""},
        {"folder.bin", ""},
    };
    for (const auto& bin : bins) {
        SCOPED_TRACE(bin.name);
        const std::string path = dir + "/" + bin.name;
        // Empty bytes mean that nothing is written: missing.bin stays absent and folder.bin stays
        // a folder.
        if (bin.bytes.size()) {
            writeFile(path, bin.bytes);
        }
        FaceDataSequenceProvider provider(sequenceJson(dir,
            "{\"start\":0,\"dur\":1000,\"name\":\"good.bin\"},{\"start\":1000,\"dur\":1000,\"name\":\""
                + std::string(bin.name) + "\"}"));
        // Decode the good window first, so that the later failure has something it could wrongly
        // throw away.
        EXPECT_EQ(markers(provider.getFrameLandmark(10)), std::vector<int>{9});
        std::string log = nqtest::captureLog([&] { EXPECT_TRUE(provider.getFrameLandmark(1000).empty()); });
        EXPECT_NE(log.find("Failed to open: " + path), std::string::npos) << log;
        // The earlier window stays decoded.
        EXPECT_EQ(markers(provider.getFrameLandmark(20)), std::vector<int>{9});

        // Mended on disk: the next query that needs the bin reads it.
        if (fs::is_directory(path)) {
            // The folder is empty, so remove is enough, and it must be gone before a file can be
            // written under the same path.
            fs::remove(path);
        }
        writeFile(path, serialise({instant(1000, {1}), instant(1500, {2})}));
        // The same provider answers here, so the earlier failure was not remembered. 1600 picks
        // the instant at 1500, marker 2.
        EXPECT_EQ(markers(provider.getFrameLandmark(1600)), std::vector<int>{2});
    }

    // An empty file is an empty list: decoded, with no instant to answer.
    writeFile(dir + "/empty.bin", "");
    FaceDataSequenceProvider empty(sequenceJson(dir, "{\"start\":0,\"dur\":1000,\"name\":\"empty.bin\"}"));
    const std::string log = nqtest::captureLog([&] { EXPECT_TRUE(empty.getFrameLandmark(10).empty()); });
    // This message, rather than the failure to open, tells an empty bin apart from an unreadable
    // one.
    EXPECT_NE(log.find("Not found landmark data in: 10"), std::string::npos) << log;
}

TEST(FaceDataSequenceProviderTest, ReadsTheSequenceJson)
{
    using Bins = FaceDataSequenceProvider::BinMap;
    // Each bin maps its start to a pair of duration and path. The limits are asymmetric: a
    // duration of 4294967295 is kept and 4294967296 is skipped, while a start may use the full 64
    // bits.
    const struct {
        const char* json;
        Bins bins;
    } cases[] = {
        {R"({"prefix":"/d","data":[{"start":0,"dur":5000,"name":"a.bin"},{"start":5000,"dur":4000,"name":"b.bin"}]})",
            {{0, {5000, "/d/a.bin"}}, {5000, {4000, "/d/b.bin"}}}},
        // The later of two items with one start wins; items without a name, empty objects and non-objects are
        // skipped; other keys are ignored.
        {R"({"prefix":"/d","data":[{"start":7,"dur":1,"name":"x"},{"start":7,"dur":2,"name":"y","z":1},
            {"start":9,"dur":3},{},5,"s",{"name":3}]})",
            {{7, {2, "/d/y"}}}},
        // Without a string prefix the path begins with "/"; start and dur default to 0; names may name sub-folders.
        {R"({"data":[{"name":"a.bin"}]})", {{0, {0, "/a.bin"}}}},
        {R"({"prefix":5,"data":[{"start":"1","dur":null,"name":"s/a.bin"}]})", {{0, {0, "/s/a.bin"}}}},
        // Integer parts of fractions; negative or oversized windows are skipped.
        {R"({"prefix":"/d","data":[{"start":10.9,"dur":20.5,"name":"f"},{"start":-1,"name":"n"},
            {"start":1,"dur":4294967296,"name":"o"},{"start":18446744073709551615,"dur":4294967295,"name":"m"}]})",
            {{10, {20, "/d/f"}}, {18446744073709551615ull, {4294967295u, "/d/m"}}}},
    };
    for (const auto& c : cases) {
        FaceDataSequenceProvider provider(std::string(c.json));
        EXPECT_EQ(provider.bins(), c.bins) << c.json;
        // Having a bin is enough to be valid, even when its duration is 0 as in the cases with
        // defaults.
        EXPECT_TRUE(provider.isValid()) << c.json;
    }

    // Items passed directly give path, start and duration. Their paths are taken as they are,
    // without a prefix, and the later item at start 10 wins here too.
    FaceDataSequence items = {{"/p/1", 10, 5}, {"rel/2", 20, 6}, {"/p/3", 10, 7}};
    FaceDataSequenceProvider fromItems(items);
    EXPECT_EQ(fromItems.bins(), (Bins{{10, {7, "/p/3"}}, {20, {6, "rel/2"}}}));
}

TEST(FaceDataSequenceProviderTest, JsonWithoutBinsLeavesTheProviderInvalid)
{
    // Text that does not parse, a root that is not an object and a prefix holding a null character
    // are logged as errors. Well-formed JSON that merely yields no bins is not.
    const struct {
        const char* json;
        bool logged;
    } cases[] = {
        {"", true},
        {"{\"data\":[", true},
        {"[{\"start\":0,\"name\":\"a\"}]", true},
        {"{}", false},
        {"{\"data\":{\"start\":0,\"name\":\"a\"}}", false},
        {"{\"prefix\":\"/d\",\"data\":[{\"start\":0,\"dur\":10}]}", false},
        {"{\"prefix\":\"/d\\u0000/x\",\"data\":[{\"start\":0,\"dur\":10,\"name\":\"a\"}]}", true},
    };
    for (const auto& c : cases) {
        std::string log;
        log = nqtest::captureLog([&] {
            FaceDataSequenceProvider provider{std::string(c.json)};
            EXPECT_FALSE(provider.isValid()) << c.json;
            EXPECT_TRUE(provider.getFrameLandmark(0).empty());
        });
        // Searching for the error tag instead of demanding silence leaves room for messages at
        // other levels from the query above.
        EXPECT_EQ(log.find("[ERROR") != std::string::npos, c.logged) << c.json << ": " << log;
    }
    // Deep nesting is refused by the parser, not by the stack.
    const std::string deep = "{\"data\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(FaceDataSequenceProvider(deep).isValid());
}

TEST(FaceDataSequenceProviderTest, BinNamesStayInsideThePrefixFolder)
{
    const std::string dir = binFolder("face-names");
    fs::create_directories(dir + "/data/sub");
    // This link leads out of the prefix folder to its parent, while the next one stays inside: its
    // relative target resolves from the folder holding the link, so alias means data/sub.
    fs::create_symlink(dir, dir + "/data/up");
    fs::create_symlink("sub", dir + "/data/alias");
    // This bin is real and has a face at instant 0. If a name led to it, the query at 0 below
    // would return that face.
    writeFile(dir + "/secret.bin", serialise({instant(0, {1})}));
    const std::string prefix = dir + "/data";
    // The explicit length of 7 is needed because construction from a plain literal would stop at
    // the null character and leave just "a".
    const std::string nul("a\0b.bin", 7);
    const struct {
        std::string name;
        bool accepted;
        std::string opened = {};  // the path read when it is not the name under the prefix
    } cases[] = {
        {"x.bin", true},
        {"sub/x.bin", true},
        {"alias/x.bin", true, "sub/x.bin"},
        {"../secret.bin", false},
        {"sub/../../secret.bin", false},
        {"..", false},
        {dir + "/secret.bin", false},
        {"up/secret.bin", false},
        {"sub\\x.bin", false},
        {nul, false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The document is built and written by rapidjson so that backslashes and null characters
        // in a name are escaped correctly.
        rapidjson::Document d;
        d.SetObject();
        rapidjson::Value items(rapidjson::kArrayType);
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("start", 0, d.GetAllocator());
        item.AddMember("dur", 1000, d.GetAllocator());
        // Passing the size keeps a null character inside the name, and the allocator makes the
        // value own its copy.
        item.AddMember("name", rapidjson::Value(c.name.data(), c.name.size(), d.GetAllocator()), d.GetAllocator());
        items.PushBack(item, d.GetAllocator());
        d.AddMember("prefix", rapidjson::Value(prefix.c_str(), d.GetAllocator()), d.GetAllocator());
        d.AddMember("data", items, d.GetAllocator());
        const std::string json = TemplateJson::write(d);

        std::string log;
        bool valid = false;
        log = nqtest::captureLog([&] {
            FaceDataSequenceProvider provider{json};
            valid = provider.isValid();
            // at(0) throws when there is no bin, so the path is compared for accepted names alone.
            if (valid) {
                EXPECT_EQ(provider.bins().at(0).second, prefix + "/" + (c.opened.empty() ? c.name : c.opened))
                    << "a linked name is read by its resolved path";
            }
            // The accepted names point at files that were not created, so they answer empty as
            // well.
            EXPECT_TRUE(provider.getFrameLandmark(0).empty()) << "no bin outside the folder is read";
        });
        EXPECT_EQ(valid, c.accepted) << c.name;
        if (!c.accepted) {
            // A refused name is reported as an error, unlike an item with no name, which is
            // skipped without one.
            EXPECT_NE(log.find("[ERROR"), std::string::npos) << c.name << ": " << log;
        }
    }
}
