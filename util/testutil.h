// Test fixture: a fresh folder of the test's own under the scratch directory of the
// build (TEST_TMPDIR), removed afterwards, with the console captured meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace tavix {

class ScratchDir : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(testing::TempDir()) /
           (std::string(info->test_suite_name()) + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    saved_ = std::cout.rdbuf(console_.rdbuf());
  }
  void TearDown() override {
    std::cout.rdbuf(saved_);
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // Makes the folder (or a new subfolder of it) the current directory until the end.
  void enter(const std::string& sub = "") {
    std::filesystem::create_directories(dir_ / sub);
    std::filesystem::current_path(dir_ / sub);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Writes the file and returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }

  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

  std::string console() const { return console_.str(); }
  void clearConsole() { console_.str(""); }

  std::filesystem::path dir_;

 private:
  std::filesystem::path old_;
  std::stringstream console_;
  std::streambuf* saved_ = nullptr;
};

}  // namespace tavix
