/*
 * Checks how FileResourceManager hands out reference-counted resources, with one table entry per
 * path, and how it keeps media metadata records. Most tests follow the same path: create through
 * the manager, look the entry up without taking a reference, then release until the table is
 * empty. Creation, copy and retain each add a reference, and the release of the last one removes
 * the entry, so the expected counts follow from the calls made before them. Later tests run two
 * threads against one path or one record. Those that copy or probe records use the shared manager,
 * whose state outlives a single test.
 */
#include "media/FileResourceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "MediaTestSupport.h"
#include "ResourceFixtures.h"
#include "media/AudioResource.h"
#include "media/FileResource.h"
#include "media/FolderResource.h"
#include "media/GIFResource.h"
#include "media/ImageSequenceResource.h"
#include "media/VideoResource.h"
#include "media/VideoSequenceResource.h"

using namespace NQVideoEngine::Core;
using resourcetest::file;

namespace {

// Runs make on two threads released at the same moment; returns both results.
template <class T, class Make> std::pair<T*, T*> together(Make make)
{
    // Starting two threads is slow compared with the call under test, so each announces itself and
    // spins until both have arrived. This makes the two calls likely to overlap.
    std::atomic<int> ready(0);
    T* results[2] = {nullptr, nullptr};
    auto body = [&](int index) {
        ready.fetch_add(1);
        while (ready.load() < 2) { }
        // Each thread writes its own slot, and the slots are read after both joins, so the results
        // need no lock.
        results[index] = make(index);
    };
    std::thread first(body, 0);
    std::thread second(body, 1);
    first.join();
    second.join();
    return {results[0], results[1]};
}

} // namespace

TEST(FileResourceManagerTest, OnePathIsOneCountedObject)
{
    FileResourceManager manager;
    const std::string ramp = mediatest::fixture("ramp.mp4");
    VideoResource* first = manager.createVideoResource(ramp);
    ASSERT_NE(first, nullptr);
    // A new resource starts with one reference, which belongs to the caller.
    EXPECT_EQ(first->refCount, 1);
    // This record claims a width of 1. The resource must keep the 64 it read from the file,
    // because the path is already registered.
    VideoSourceMetadata ignored;
    ignored.width = 1;
    EXPECT_EQ(manager.createVideoResource(ramp, ignored), first) << "what is passed on a hit is ignored";
    EXPECT_EQ(first->metadata.width, 64);
    EXPECT_EQ(first->refCount, 2);
    // copy gives back the same object with one more reference, not a second object.
    EXPECT_EQ(first->copy(), first);
    EXPECT_EQ(first->refCount, 3);
    EXPECT_EQ(manager.createMediaResource(ramp), first);
    EXPECT_EQ(first->refCount, 4);

    // Four references were taken: two creations, one copy and one media creation. Three releases
    // leave 3, 2 and 1, and the lookup in between does not add to the count.
    for (int left = 3; left >= 1; --left) {
        Resource::ReleaseResource(first);
        ASSERT_EQ(manager.getResourceWithPath(ramp), first);
        EXPECT_EQ(first->refCount, left);
    }
    // The fourth release ends the resource, so from here on only its path is used.
    Resource::ReleaseResource(first);
    EXPECT_EQ(manager.getResourceWithPath(ramp), nullptr);
    EXPECT_EQ(manager.resourceCount(), 0u);
}

TEST(FileResourceManagerTest, AnotherKindUnderTheSamePathIsRefused)
{
    FileResourceManager manager;
    const std::string ramp = mediatest::fixture("ramp.mp4");
    // The video takes the path first, so each creation below meets an entry of another kind.
    VideoResource* video = manager.createVideoResource(ramp);
    ASSERT_NE(video, nullptr);
    const struct {
        const char* label;
        // The four calls return different pointer types; the common FileResource pointer lets them
        // share a table.
        std::function<FileResource*()> create;
    } cases[] = {
        {"image", [&] { return manager.createImageResource(ramp); }},
        {"gif", [&] { return manager.createGIFResource(ramp); }},
        {"folder", [&] { return manager.createFolderResource(ramp, AVFolderTypeNormalTemplate); }},
        {"sequence", [&] { return manager.createVideoSequenceResource(ramp, VideoSequenceData()); }},
    };
    for (const auto& c : cases) {
        FileResource* result = nullptr;
        const std::string log = mediatest::captureLog([&] { result = c.create(); });
        EXPECT_EQ(result, nullptr) << c.label;
        // The number is the same whichever kind is asked for, since it describes the entry that is
        // already there.
        EXPECT_NE(log.find("Existing resource has different file type : 1"), std::string::npos) << c.label << log;
    }
    EXPECT_EQ(video->refCount, 1) << "nothing was retained";

    FileResource* out = nullptr;
    // The return value says whether the path is registered, not whether the kind fits. On a
    // mismatch it is still true, so a caller has to look at the output pointer as well.
    std::string log = mediatest::captureLog([&] { EXPECT_TRUE(manager.findFilePath(ramp, AVFileTypeImage, &out)); });
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(log.find("Existing resource has different file type : 1"), std::string::npos) << log;
    // Asking for the generic kind accepts an entry of another kind, here the video.
    EXPECT_TRUE(manager.findFilePath(ramp, AVFileTypeGeneric, &out));
    EXPECT_EQ(out, video);
    // This path was not registered, which is the case that returns false.
    EXPECT_FALSE(manager.findFilePath(file("pic.png"), AVFileTypeGeneric, &out));
    manager.releaseFileResource(video);
}

TEST(FileResourceManagerTest, AudioIsCachedAsItsVideo)
{
    FileResourceManager manager;
    const std::string av = mediatest::fixture("av.mp4");
    // No separate audio entry is made. The manager registers a video under the path and returns
    // the audio part that the video owns.
    AudioResource* audio = manager.createAudioResource(av);
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->isValid());
    auto* video = static_cast<VideoResource*>(manager.getResourceWithPath(av));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->fileType, AVFileTypeVideo);
    EXPECT_EQ(video->audio.get(), audio);
    EXPECT_EQ(manager.createAudioResource(av), audio);
    // The second audio request is counted on the video, which owns the audio object.
    EXPECT_EQ(video->refCount, 2);
    audio->copy();
    EXPECT_EQ(video->refCount, 3) << "the audio part counts on its video";
    // Two creations and one copy make three references. Releasing them through the audio pointer
    // brings the video to zero and removes its entry.
    for (int i = 0; i < 3; ++i) {
        Resource::ReleaseResource(audio);
    }
    EXPECT_EQ(manager.getResourceWithPath(av), nullptr);

    const std::string missing = mediatest::scratchPath("silent.mp4");
    mediatest::captureLog([&] { EXPECT_EQ(manager.createAudioResource(missing), nullptr); });
    // The caller got null and has no pointer to release, so the entry left behind has to be
    // fetched by its path.
    FileResource* stays = manager.getResourceWithPath(missing);
    ASSERT_NE(stays, nullptr) << "the invalid video stays registered";
    EXPECT_FALSE(stays->isValid());
    manager.releaseFileResource(stays);
}

TEST(FileResourceManagerTest, VideoKeptForAMissingAudioPathIsFreedWithTheManager)
{
    const std::string missing = mediatest::scratchPath("kept_without_audio.mp4");
    // Clear away a file from an earlier run, so that the audio request really finds nothing.
    std::remove(missing.c_str());
    {
        // The inner scope makes the manager's destructor run before the final check.
        FileResourceManager manager;
        mediatest::captureLog([&] { EXPECT_EQ(manager.createAudioResource(missing), nullptr); });
        FileResource* kept = manager.getResourceWithPath(missing);
        ASSERT_NE(kept, nullptr);
        // The caller received null, so this one reference belongs to the table and nobody outside
        // will release it.
        EXPECT_EQ(kept->refCount, 1);
        // A file that only the deletion of the resource removes shows that it was deleted.
        std::ofstream(missing) << "x";
        kept->removeFileWithResource = true;
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "the table's own reference was released";
}

TEST(FileResourceManagerTest, MediaResourcesByDetectedType)
{
    FileResourceManager manager;
    // For rows that make nothing, the type column is a filler and is not compared.
    const struct {
        const char* label;
        std::string path;
        bool made;
        AVFileType type;
        const char* log;
    } cases[] = {
        {"image", file("pic.png"), true, AVFileTypeImage, nullptr},
        {"gif", file("anim.gif"), true, AVFileTypeGIF, nullptr},
        {"video", mediatest::fixture("ramp2.mp4"), true, AVFileTypeVideo, nullptr},
        {"folder", file("folder"), false, AVFileTypeGeneric, "path is dictionary: "},
        {"missing", mediatest::scratchPath("nothing.png"), false, AVFileTypeGeneric, "File not found: "},
    };
    for (const auto& c : cases) {
        FileResource* resource = nullptr;
        const std::string log = mediatest::captureLog([&] { resource = manager.createMediaResource(c.path); });
        EXPECT_EQ(resource != nullptr, c.made) << c.label;
        if (resource != nullptr) {
            EXPECT_EQ(resource->fileType, c.type) << c.label;
            EXPECT_TRUE(resource->isValid()) << c.label;
            // Asking again returns the same object but takes a second reference, which is why two
            // releases follow.
            EXPECT_EQ(manager.createMediaResource(c.path), resource) << c.label;
            manager.releaseFileResource(resource);
            manager.releaseFileResource(resource);
        }
        if (c.log != nullptr) {
            EXPECT_NE(log.find(c.log), std::string::npos) << c.label << log;
        }
    }
    // Zero also shows that the folder and the missing file left no entry behind, unlike a failed
    // audio request.
    EXPECT_EQ(manager.resourceCount(), 0u);

    // A text file is accepted here as a generic resource. The repeated request below again adds a
    // reference, so it is released twice.
    FileResource* generic = manager.createFileResource(file("note.txt"));
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->fileType, AVFileTypeGeneric);
    EXPECT_TRUE(generic->fileExist());
    EXPECT_EQ(manager.createFileResource(file("note.txt")), generic);
    manager.releaseFileResource(generic);
    manager.releaseFileResource(generic);
}

TEST(FileResourceManagerTest, InMemoryImagesAreSeparateEntries)
{
    FileResourceManager manager;
    const std::vector<uint8_t> png = mediatest::readBytes(file("pic.png"));
    const char* bytes = reinterpret_cast<const char*>(png.data());
    // Data in memory has no path to share, so identical bytes still give two objects, each
    // registered under its own id.
    ImageResource* a = manager.createImageResource(bytes, png.size());
    ImageResource* b = manager.createImageResource(bytes, png.size());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(manager.resourceCount(), 2u);
    EXPECT_EQ(manager.getResourceWithPath(a->id), a);

    // An image that cannot be made is left out of a sequence.
    VideoResource* video = manager.createVideoResource(mediatest::fixture("ramp.mp4"));
    ImageSequenceResource* sequence = nullptr;
    const std::string log = mediatest::captureLog([&] {
        sequence = manager.createImageSequenceResource(
            std::vector<std::string>{file("pic.png"), mediatest::fixture("ramp.mp4"), file("pic.bmp")});
    });
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->resources.size(), 2u);
    EXPECT_NE(log.find("Create Image Resource Failed: " + mediatest::fixture("ramp.mp4")), std::string::npos) << log;
    // The sequence's images are not released here, yet the table ends up empty: releasing the
    // sequence gives back the images it holds.
    for (FileResource* resource : std::vector<FileResource*>{a, b, video, sequence}) {
        manager.releaseFileResource(resource);
    }
    EXPECT_EQ(manager.resourceCount(), 0u);
}

TEST(FileResourceManagerTest, CountingEdges)
{
    FileResourceManager manager;
    // Null is accepted by both calls and has no effect.
    manager.retainFileResource(nullptr);
    manager.releaseFileResource(nullptr);

    FileResource* resource = manager.createFileResource(file("note.txt"));
    // Force a count that a live resource should not have. Retaining it reports the error but still
    // counts, so the resource ends at 1 and the single release further down balances it.
    resource->refCount = 0;
    std::string log = mediatest::captureLog([&] { manager.retainFileResource(resource); });
    EXPECT_NE(log.find("retain resource error!"), std::string::npos) << log;
    EXPECT_EQ(resource->refCount, 1) << "still counted";

    // A resource that is not the one registered under its path never removes that entry.
    FileResource* registered = manager.getResourceWithPath(file("note.txt"));
    // Built directly, this object has the same path as the registered one but is not in the table.
    // Its release must compare the object, not just the path, or it would remove someone else's
    // entry.
    auto* stray = new FileResource(&manager, AVFileTypeGeneric, file("note.txt"));
    log = mediatest::captureLog([&] { manager.releaseFileResource(stray); });
    EXPECT_NE(log.find("manager didn't include resource!"), std::string::npos) << log;
    EXPECT_EQ(manager.getResourceWithPath(file("note.txt")), registered);
    manager.releaseFileResource(resource);
    EXPECT_EQ(manager.resourceCount(), 0u);

    // A stand-alone audio resource counts on itself.
    auto* audio = new AudioResource(&manager, mediatest::fixture("tone.wav"));
    audio->copy();
    EXPECT_EQ(audio->refCount, 2);
    manager.releaseFileResource(audio);
    EXPECT_EQ(audio->refCount, 1);
    mediatest::captureLog([&] { manager.releaseFileResource(audio); });
}

TEST(FileResourceManagerTest, MetadataTable)
{
    FileResourceManager manager;
    VideoSourceMetadata described;
    described.hasVideo = true;
    described.width = 1280;
    described.height = 720;
    // There is no file at this path, so a described width of 1280 can only come from the record
    // that was added.
    const std::string nowhere = mediatest::scratchPath("described.mp4");
    manager.addVideoSourceMetadata(nowhere, described);
    ASSERT_NE(manager.findMetadataByName(nowhere), nullptr);
    EXPECT_EQ(manager.findMetadataByName(nowhere)->width, 1280);
    // Equal pointers show that the stored record itself was returned.
    EXPECT_EQ(manager.findVideoMetaData(nowhere), manager.findMetadataByName(nowhere)) << "no probe";
    described.width = 640;
    // Adding under a known path replaces the record instead of keeping the first one.
    manager.addVideoSourceMetadata(nowhere, described);
    EXPECT_EQ(manager.findMetadataByName(nowhere)->width, 640);
    manager.removeVideoSourceMetadata(nowhere);
    EXPECT_EQ(manager.findMetadataByName(nowhere), nullptr);

    mediatest::captureLog([&] {
        // Once the description is removed, the lookup has to probe. The missing file still gives a
        // record, one without video, and the second call returns that same record.
        VideoSourceMetadata* probed = manager.findVideoMetaData(nowhere);
        // Inside the lambda this leaves the lambda alone, and the rest of the test still runs.
        ASSERT_NE(probed, nullptr);
        EXPECT_FALSE(probed->hasVideo);
        EXPECT_EQ(manager.findVideoMetaData(nowhere), probed);
    });
    VideoSourceMetadata* ramp = manager.findVideoMetaData(mediatest::fixture("ramp.mp4"));
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->width, 64);
    EXPECT_EQ(manager.findGifMetaData(file("anim.gif"))->width, 16);
    // Clearing drops probed records as well as added ones, so pointers obtained earlier are not
    // used after it.
    manager.clearVideoSourceMetadata();
    EXPECT_EQ(manager.findMetadataByName(nowhere), nullptr);
}

TEST(FileResourceManagerTest, ConcurrentCreationOfOnePathKeepsOneEntry)
{
    const std::string av = mediatest::fixture("av.mp4");
    // One race may happen to run in a harmless order, so it is repeated, each time with a new
    // manager and an empty table.
    for (int round = 0; round < 20; ++round) {
        FileResourceManager manager;
        const bool viaAudio = round % 2 == 1;
        // Half the rounds race a video against the audio of the same file.
        const std::pair<FileResource*, FileResource*> got = together<FileResource>([&](int index) -> FileResource* {
            if (viaAudio && index == 1) {
                return manager.createAudioResource(av);
            }
            return manager.createVideoResource(av);
        });
        ASSERT_NE(got.first, nullptr);
        ASSERT_NE(got.second, nullptr);
        auto* video = static_cast<VideoResource*>(manager.getResourceWithPath(av));
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(manager.resourceCount(), 1u);
        EXPECT_EQ(got.first, video) << "round " << round;
        // In odd rounds the second thread gets the audio part of the very video that the first
        // thread received, so both must have met at one entry.
        EXPECT_EQ(got.second, viaAudio ? static_cast<FileResource*>(video->audio.get()) : video) << "round " << round;
        // Each thread holds one reference, and both are counted on the video whichever pointer was
        // returned.
        EXPECT_EQ(video->refCount, 2) << "round " << round;
        manager.releaseFileResource(got.first);
        // The first release must leave the entry in place for the other holder.
        EXPECT_EQ(manager.getResourceWithPath(av), video);
        manager.releaseFileResource(got.second);
        EXPECT_EQ(manager.resourceCount(), 0u);
    }
}

TEST(FileResourceManagerTest, ConcurrentRetainAndReleaseKeepTheCount)
{
    FileResourceManager manager;
    // This reference is held throughout, so the count cannot reach zero while the threads run.
    FileResource* resource = manager.createFileResource(file("note.txt"));
    ASSERT_NE(resource, nullptr);
    together<FileResource>([&](int) -> FileResource* {
        // Each pass retains once, creates once and releases once, a net gain of one. Two threads
        // with 2000 passes each, plus the first reference, give 4001.
        for (int i = 0; i < 2000; ++i) {
            manager.retainFileResource(resource);
            FileResource* again = manager.createFileResource(file("note.txt"));
            manager.releaseFileResource(again);
        }
        return nullptr;
    });
    EXPECT_EQ(resource->refCount, 4001);
    // A lost or doubled update would show here too, as an entry left over or removed too early.
    for (int i = 0; i < 4001; ++i) {
        manager.releaseFileResource(resource);
    }
    EXPECT_EQ(manager.resourceCount(), 0u);
}

// Resources copy the cached record of their path while another thread replaces (and so frees) it: every
// copy is one whole record, never a freed or half-written one.
TEST(FileResourceManagerTest, RecordsReplacedWhileResourcesCopyThem)
{
    FileResourceManager* shared = FileResourceManager::shared();
    const std::string path = mediatest::scratchPath("replaced-record.gif");
    // The file exists but does not hold a GIF, so a valid resource with a known size has to come
    // from the table's record.
    std::ofstream(path) << "described by the table";
    // Width and height change together, 16 by 9 or 32 by 18. A mixture such as 16 by 18 therefore
    // reveals a copy made halfway through a replacement.
    VideoSourceMetadata small;
    small.hasVideo = true;
    small.width = 16;
    small.height = 9;
    VideoSourceMetadata large = small;
    large.width = 32;
    large.height = 18;
    shared->addVideoSourceMetadata(path, small);

    std::atomic<bool> copying(true);
    // The writer alternates between the two records until the flag is cleared, so each copy below
    // may meet a replacement.
    std::thread writer([&] {
        for (int i = 0; copying.load(); ++i) {
            shared->addVideoSourceMetadata(path, i % 2 == 0 ? large : small);
        }
    });
    // Failures are counted and checked after the join. Leaving the test early would destroy a
    // running std::thread, which terminates the program.
    int torn = 0;
    int unmatched = 0;
    for (int i = 0; i < 3000; ++i) {
        // The resource is built on the stack and goes away with each pass; its constructor is what
        // copies the record.
        GIFResource gif(shared, path);
        const VideoSourceMetadata& got = gif.metadata;
        if (!((got.width == 16 && got.height == 9) || (got.width == 32 && got.height == 18)) || !gif.isValid()) {
            ++torn;
        }
        if (!VideoResource::isMatchFileType(path)) {
            ++unmatched;
        }
    }
    // The flag must be cleared before joining, or the writer would loop forever.
    copying = false;
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(unmatched, 0);
    // The shared table lives on after this test, so the record is taken out again.
    shared->removeVideoSourceMetadata(path);
}

TEST(FileResourceManagerTest, ProbesAreKeptUntilTheFileChanges)
{
    // Video resources read their pictures' records through the shared table.
    FileResourceManager& manager = *FileResourceManager::shared();
    const std::string path = mediatest::scratchPath("reprobed.mp4");
    // Overwriting keeps the path the same while the content changes, which is the situation the
    // kept records have to notice.
    const auto place = [&](const char* fixture) {
        std::filesystem::copy_file(
            mediatest::fixture(fixture), path, std::filesystem::copy_options::overwrite_existing);
    };
    // Plain values are copied out because the video is released before they are compared.
    struct Seen {
        float duration = 0;
        bool audio = false;
    };
    const auto make = [&] {
        Seen seen;
        VideoResource* video = manager.createVideoResource(path);
        if (video != nullptr) {
            seen.duration = video->metadata.duration;
            seen.audio = video->audio && video->audio->isValid();
            // Releasing removes the entry, so the next round has to build a new resource. Only the
            // kept records can then save it from opening the file.
            manager.releaseFileResource(video);
        }
        EXPECT_EQ(manager.getResourceWithPath(path), nullptr) << "no resource holds the file between rounds";
        return seen;
    };

    place("av.mp4");
    // The counter belongs to the shared manager and may already have advanced, so the test
    // compares differences.
    const size_t before = manager.probeCount();
    const Seen first = make();
    EXPECT_NEAR(first.duration, 4.0, 0.1);
    EXPECT_TRUE(first.audio);
    const size_t probes = manager.probeCount();
    EXPECT_EQ(probes, before + 2) << "the picture and the sound are probed once each";
    for (int round = 0; round < 3; ++round) {
        const Seen again = make();
        // Exact equality is right here, because both durations come from one probe.
        EXPECT_EQ(again.duration, first.duration);
        EXPECT_TRUE(again.audio);
    }
    EXPECT_EQ(manager.probeCount(), probes) << "a file that did not change is not opened again";

    // The new content is two seconds long and has no sound, so both fields of the result must
    // change.
    place("ramp2.mp4");
    Seen changed;
    mediatest::captureLog([&] { changed = make(); });
    EXPECT_NEAR(changed.duration, 2.0, 0.1) << "a rewritten file is probed again";
    EXPECT_FALSE(changed.audio);
    // The picture and the sound are each probed again, although the second probe finds no audio.
    EXPECT_EQ(manager.probeCount(), probes + 2);
    std::remove(path.c_str());
}
