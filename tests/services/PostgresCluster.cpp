/*
 * Starts one private PostgreSQL server per test binary and hands out a fresh database on it for
 * each successful request. The first request creates the cluster under a mutex; later ones reuse
 * it, or get the remembered reason if that start failed. Databases are not dropped one by one: a
 * global test environment stops the server and deletes its folder after the last test.
 */
#include "PostgresCluster.h"

#include <gtest/gtest.h>
#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace services::testing {

namespace {

// BACTERIA_PG_BIN wins and is taken as given. Otherwise the newest listed version that has initdb
// is chosen: with 16 and 14 installed, the result is the folder of 16. An empty result means none
// was found.
std::string FindPostgresBin() {
    if (const char* dir = std::getenv("BACTERIA_PG_BIN"); dir && *dir) return dir;
    for (const char* version : {"17", "16", "15", "14", "13"}) {
        const std::string dir = std::string("/usr/lib/postgresql/") + version + "/bin";
        if (std::filesystem::exists(dir + "/initdb")) return dir;
    }
    return {};
}

class Cluster {
public:
    bool Start(std::string& whyNot) {
        const std::string bin = FindPostgresBin();
        if (bin.empty()) {
            whyNot = "PostgreSQL's initdb is not installed (scripts/install-deps.sh installs it)";
            return false;
        }
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/bacteria-pg-XXXXXX";
        if (!mkdtemp(pattern)) {
            whyNot = "cannot make a temporary folder";
            return false;
        }
        dir_ = pattern;
        // The prefix goes before both initdb and pg_ctl. Under root the new folder is root's own,
        // so it must change hands before initdb runs as nobody.
        asUser_ = getuid() == 0 ? "runuser -u nobody -- " : "";
        if (getuid() == 0 && std::system(("chown nobody " + dir_).c_str()) != 0) {
            whyNot = "cannot hand the cluster folder to nobody";
            return false;
        }
        bin_ = bin;
        const std::string data = dir_ + "/data";
        const std::string init = asUser_ + bin + "/initdb -D " + data +
                                 " -U bacteria -A trust -E UTF8 --no-sync --no-instructions > " + dir_ + "/initdb.log 2>&1";
        if (std::system(init.c_str()) != 0) {
            whyNot = "initdb failed; see " + dir_ + "/initdb.log";
            return false;
        }
        // No TCP at all: the socket lives in the cluster's folder. fsync off: the data is thrown away.
        const std::string start = asUser_ + bin + "/pg_ctl -D " + data + " -l " + dir_ + "/server.log -w -o \"-k " + dir_ +
                                  " -c listen_addresses='' -c fsync=off -c max_connections=200\" start > /dev/null 2>&1";
        if (std::system(start.c_str()) != 0) {
            whyNot = "the PostgreSQL server did not start; see " + dir_ + "/server.log";
            return false;
        }
        started_ = true;
        return true;
    }

    // Also cleans up after a failed Start: started_ is then false, so pg_ctl is skipped, but a
    // folder already made is still removed. The immediate mode skips an orderly shutdown, which
    // costs nothing as the data is deleted next.
    void Stop() {
        if (started_)
            std::system((asUser_ + bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate stop > /dev/null 2>&1").c_str());
        started_ = false;
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        dir_.clear();
    }

    // A host that begins with a slash makes libpq look for a unix socket in that folder; the port
    // is then just part of the socket's file name.
    std::string Connection(const std::string& database) const {
        return "host=" + dir_ + " port=5432 user=bacteria dbname=" + database;
    }

private:
    std::string dir_, bin_, asUser_;
    bool started_ = false;
};

std::mutex clusterMutex;
Cluster* cluster = nullptr;
// Remembers a failed start, so later tests get the stored reason at once instead of repeating a
// slow initdb.
bool clusterFailed = false;
std::string failure;
int databases = 0;

// Stops the cluster once every test of the binary has run.
class ClusterEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        std::lock_guard lock(clusterMutex);
        if (cluster) cluster->Stop();
        delete cluster;
        cluster = nullptr;
    }
};

// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

}  // namespace

std::optional<std::string> NewPostgresDatabase(std::string& whyNot) {
    std::lock_guard lock(clusterMutex);
    if (!cluster && !clusterFailed) {
        cluster = new Cluster;
        if (!cluster->Start(failure)) {
            clusterFailed = true;
            cluster->Stop();
            delete cluster;
            cluster = nullptr;
        }
    }
    if (!cluster) {
        whyNot = failure;
        return std::nullopt;
    }
    // The counter gives test_1, test_2 and so on. CREATE DATABASE needs a connection to an
    // existing database, here the "postgres" one that initdb makes, and must run outside a
    // transaction, so none is opened.
    const std::string name = "test_" + std::to_string(++databases);
    soci::session admin(*soci::factory_postgresql(), cluster->Connection("postgres"));
    admin << "CREATE DATABASE " + name;
    return cluster->Connection(name);
}

}  // namespace services::testing
