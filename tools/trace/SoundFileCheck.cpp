/*
 * Finds the library's sound files that are missing or whose header shows no usable audio.
 * checkSoundFiles shares the sounds out among a few threads, which ask problemOf about one file at
 * a time; that looks in a process-wide cache before headerProblem opens the file. A mutex guards
 * the cache, while the results need none, as each index is taken by one thread. Messages keep the
 * order of the library's sounds.
 */
#include "SoundFileCheck.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace beltsim {

namespace {

struct Checked {
    off_t size;
    struct timespec modified;
    std::string problem;  // empty: it decodes
};

std::mutex cacheMutex;
std::map<std::string, Checked> cache;

std::string headerProblem(const std::string& path) {
    SF_INFO info{};
    SNDFILE* snd = sf_open(path.c_str(), SFM_READ, &info);
    if (!snd) return "does not decode as audio";
    std::string problem;
    if (info.samplerate <= 0 || info.channels <= 0) problem = "has no usable sample rate or channels";
    else if (info.frames <= 0) problem = "holds no audio";
    sf_close(snd);
    return problem;
}

std::string problemOf(const std::string& path) {
    struct stat st {};
    // loadCheckedLibrary filters messages by this ending and the next one, so the wording must
    // stay in step. Neither is cached.
    if (::stat(path.c_str(), &st) != 0) return "is missing";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        auto it = cache.find(path);
        if (it != cache.end() && it->second.size == st.st_size && it->second.modified.tv_sec == st.st_mtim.tv_sec &&
            it->second.modified.tv_nsec == st.st_mtim.tv_nsec)
            return it->second.problem;
    }
    // Opened without the lock, so that slow reads run side by side. Two threads may read the same
    // file at once; both then store a result.
    std::string problem = headerProblem(path);
    std::lock_guard<std::mutex> lock(cacheMutex);
    cache[path] = {st.st_size, st.st_mtim, problem};
    return problem;
}

}  // namespace

std::vector<std::string> checkSoundFiles(const Library& library) {
    const std::vector<SoundDef>& sounds = library.sounds();
    std::vector<std::string> problems(sounds.size());
    // A thousand headers take tens of milliseconds on one core: shared out.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < sounds.size();) {
            if (sounds[i].file.empty()) continue;
            std::string problem = problemOf(library.directory() + "/" + sounds[i].file);
            if (!problem.empty()) problems[i] = "sound " + sounds[i].name + ": its file " + sounds[i].file + " " + problem;
        }
    };
    // hardware_concurrency may be 0; the loop then starts no thread and the caller does all the
    // work. With 3, two threads start beside it.
    unsigned helpers = std::min(3u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < helpers; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    std::vector<std::string> out;
    for (std::string& p : problems)
        if (!p.empty()) out.push_back(printable(p));
    return out;
}

}  // namespace beltsim
