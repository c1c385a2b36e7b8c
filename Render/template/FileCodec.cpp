/*
 * Routes reading and writing to the plain, version-1 or version-2 code by the version fixed at
 * construction. decodePack leaves its result in mText and mLength, which unpack then writes out,
 * so a successful decodePack has to come first.
 */
#include "template/FileCodec.h"

#include "template/Decoder.h"
#include "template/Encoder.h"
#include "template/FileAES.h"
#include "template/PackedFileIO.h"

FileCodecVersion FileCodec::getFileCodecVersion(const std::string& path)
{
    return Decoder::validatePack(path) ? FileCodecVersionPack : FileCodecVersionPlain;
}

bool FileCodec::decodePack(const std::string& path)
{
    // Cleared up front so that a failed or unknown version cannot leave the previous file's text
    // behind.
    mText.clear();
    mLength = 0;
    switch (mVersion) {
    case FileCodecVersionAES: {
        FileAES reader;
        return reader.decodePack(path, mText, mLength);
    }
    case FileCodecVersionPack: {
        Decoder reader;
        return reader.decodePack(path, mText, mLength);
    }
    case FileCodecVersionPlain:
        if (!PackedFileIO::readAll(path, mText, "file")) {
            return false;
        }
        mLength = mText.size();
        return true;
    }
    return false;
}

bool FileCodec::unpack(std::string target)
{
    return PackedFileIO::unpack(target, mText, mLength);
}

bool FileCodec::createPack(const std::string& source, const std::string& target)
{
    switch (mVersion) {
    case FileCodecVersionAES: {
        FileAES writer;
        return writer.createPack(source, target);
    }
    case FileCodecVersionPack: {
        Encoder writer;
        return writer.createPack(source, target);
    }
    // Plain files have no packed form, so version 0 is refused here too.
    default:
        return false;
    }
}
