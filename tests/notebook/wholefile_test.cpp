// Reports and pictures put in place only when whole: a writer that fails or
// leaves a file cut short leaves the former file as it was and no temporary
// file behind; a whole one replaces it, keeping its mode and its links.
#include "notebook/wholefile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

namespace notebooktest {
namespace {

// True only when the file opened and took every byte. The QFile closes as it goes out of scope, so
// the bytes are on their way to the file before the caller reads it back.
bool Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sorted because a directory iterator gives its entries in no particular order. Hidden names are
// listed too, so a temporary file left behind shows up whatever it is called.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A real picture encoded in memory, so that the tests can cut it at a chosen byte and later
// compare the file with it byte for byte.
QByteArray PngBytes() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Every test starts with a former plot.png in a folder of its own, so the folder's listing shows
// just what that test left there.
class WholeFile : public ::testing::Test {
 protected:
  // The mode is set outright, so that the umask of whoever runs the tests has no say in it. The
  // link test expects the same 0640 after the replacement.
  void SetUp() override {
    target_ = QString::fromStdString(folder_.PathOf("plot.png"));
    testsupport::WriteBytes(target_.toStdString(), std::string("the former picture"));
    ::chmod(target_.toLocal8Bit().constData(), 0640);
  }
  testsupport::TempFolder folder_;
  QString target_;
};

TEST_F(WholeFile, APictureCutShortLeavesTheFormerFile) {
  const QByteArray png = PngBytes();
  QString error;
  // The writer reports success although it wrote only half of the bytes, so it is the check by
  // IsWholePng that has to stop the replacement.
  EXPECT_FALSE(notebook::WriteThroughTemporary(
      target_, [&](const QString& path, QString*) { return Put(path, png.left(png.size() / 2)); },
      notebook::IsWholePng, &error));
  // The writer gave no reason of its own, so the message has to come from WriteThroughTemporary
  // and name the file that was asked for.
  EXPECT_TRUE(error.contains(target_)) << error.toStdString();
  EXPECT_EQ(testsupport::ReadText(target_.toStdString()), "the former picture");
  EXPECT_EQ(Names(folder_.Path()), std::vector<std::string>{"plot.png"});
}

TEST_F(WholeFile, AWriterThatFailsLeavesTheFormerFileAndGivesItsReason) {
  QString error;
  EXPECT_FALSE(notebook::WriteThroughTemporary(
      target_,
      [](const QString&, QString* why) {
        *why = QStringLiteral("the painter gave up");
        // This writer fails before it creates any file, so the clean-up must also cope with a
        // temporary file that is not there. Its reason must arrive unchanged.
        return false;
      },
      notebook::IsWholePng, &error));
  EXPECT_EQ(error, QStringLiteral("the painter gave up"));
  EXPECT_EQ(testsupport::ReadText(target_.toStdString()), "the former picture");
  EXPECT_EQ(Names(folder_.Path()), std::vector<std::string>{"plot.png"});
}

TEST_F(WholeFile, AWholePictureReplacesTheFileKeepingItsModeAndLink) {
  std::filesystem::create_symlink("plot.png", folder_.PathOf("link.png"));
  const QByteArray png = PngBytes();
  QString error;
  // The path given is the link, not the picture. Renaming a new file over that path would turn the
  // link into a plain file and leave plot.png with its former bytes, which the next two checks
  // would catch.
  ASSERT_TRUE(notebook::WriteThroughTemporary(
      QString::fromStdString(folder_.PathOf("link.png")),
      [&](const QString& path, QString*) { return Put(path, png); }, notebook::IsWholePng, &error))
      << error.toStdString();
  EXPECT_TRUE(std::filesystem::is_symlink(folder_.PathOf("link.png")));
  EXPECT_EQ(QByteArray::fromStdString(testsupport::ReadText(target_.toStdString())), png);
  struct stat st {};
  ASSERT_EQ(::stat(target_.toLocal8Bit().constData(), &st), 0);
  // The mask drops the file type bits from st_mode and keeps the permissions, including the set-id
  // and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(folder_.Path()), (std::vector<std::string>{"link.png", "plot.png"}));
}

TEST(WholeFileChecks, TellWholeFilesFromCutOnes) {
  const QByteArray png = PngBytes();
  EXPECT_TRUE(notebook::IsWholePng(png));
  // One missing byte at the end is enough to refuse the picture, so a check of the PNG's opening
  // bytes would not do.
  EXPECT_FALSE(notebook::IsWholePng(png.left(png.size() - 1)));
  EXPECT_TRUE(notebook::IsWholePdf("%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n"));
  // The cut goes through the closing marker itself, "%%EO" for "%%EOF". The SVG below lacks its
  // closing svg tag in the same way.
  EXPECT_FALSE(notebook::IsWholePdf("%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EO"));
  EXPECT_TRUE(notebook::IsWholeSvg("<?xml version=\"1.0\"?>\n<svg>\n</svg>\n"));
  EXPECT_FALSE(notebook::IsWholeSvg("<?xml version=\"1.0\"?>\n<svg>\n<g>"));
}

}  // namespace
}  // namespace notebooktest
