#pragma once

#include "platform/headless/HeadlessBackend.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace beltsim {

// Runs scenario lines against a headless app and prints its timeline:
//   tap PATH | wait MS | net ok [MS] | net error [MS] | net hang | seed N |
//   state | show PATH | hint      ('#' starts a comment)
class ScenarioRunner {
public:
    ScenarioRunner(std::unique_ptr<Library> library, const HeadlessOptions& options, std::ostream& out);
    // Starts the app at virtual time 0. False (with a message) when the
    // library has no usable root.
    bool start(std::string& error);
    // Runs one line. False with a message naming the line's fault.
    bool runLine(const std::string& line, std::string& error);
    // Runs a whole scenario; on a bad line writes "line N: ..." to err.
    bool run(std::istream& in, std::ostream& err);
    HeadlessApp& headless() { return *app_; }

private:
    void print(const std::string& body);
    std::unique_ptr<HeadlessApp> app_;
    std::ostream& out_;
};

// Loads and validates a library directory; problems go to errors.
std::unique_ptr<Library> loadCheckedLibrary(const std::string& dir, std::vector<std::string>& errors);

}  // namespace beltsim
