#pragma once

#include <string>

enum FileCodecVersion {
    FileCodecVersionPlain = 0,
    FileCodecVersionPack = 1, // scrambled pack
    FileCodecVersionAES = 2, // AES pack
};

// The reader of every template text file, plain or packed. Detection recognises plain and version-1 files;
// a version-2 file is read only by a codec constructed for version 2.
class FileCodec {
public:
    explicit FileCodec(FileCodecVersion version)
        : mVersion(version)
    {
    }

    // 1 when Decoder::validatePack accepts the file, else 0 (plain).
    static FileCodecVersion getFileCodecVersion(const std::string& path);

    // Reads path by the codec's version into text() and length(); false (text empty, length 0) when the file
    // cannot be read or is damaged, or the version is unknown.
    bool decodePack(const std::string& path);
    // The first length() bytes of text() into target; false when the length is 0 or the write fails.
    bool unpack(std::string target);
    // Packs source into target in the codec's version (1 or 2); false otherwise or on failure.
    bool createPack(const std::string& source, const std::string& target);

    FileCodecVersion version() const { return mVersion; }
    const std::string& text() const { return mText; }
    unsigned long length() const { return mLength; }

private:
    FileCodecVersion mVersion;
    std::string mText;
    unsigned long mLength = 0;
};
