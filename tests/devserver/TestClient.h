#pragma once
// A plain libcurl client for the server tests: independent of the server's own HTTP library.

#include <map>
#include <string>

namespace devserver_test {

struct HttpResult {
    long status = 0;
    std::string body;
    std::map<std::string, std::string> headers; // names in lower case
    std::string error;                          // empty when the transfer succeeded
};

class TestClient {
public:
    explicit TestClient(int port) : base_("http://127.0.0.1:" + std::to_string(port)) {}

    HttpResult Get(const std::string& pathAndQuery,
                   const std::map<std::string, std::string>& headers = {},
                   long timeoutMs = 10000) const;
    // A URL-encoded form POST.
    HttpResult Post(const std::string& path, const std::map<std::string, std::string>& form,
                    const std::map<std::string, std::string>& headers = {},
                    long timeoutMs = 10000) const;
    HttpResult Send(const std::string& method, const std::string& pathAndQuery,
                    const std::string& body, const std::map<std::string, std::string>& headers,
                    long timeoutMs) const;

    static std::string Encode(const std::string& text);
    static std::string Query(const std::map<std::string, std::string>& fields);
    const std::string& Base() const { return base_; }

private:
    std::string base_;
};

} // namespace devserver_test
