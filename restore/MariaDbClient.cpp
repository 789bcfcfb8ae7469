#include "restore/MariaDbClient.h"

#include <dlfcn.h>
#include <mysql.h>

#include <vector>

struct CMariaDbClient::Api {
    void* library = nullptr;
    decltype(&::mysql_init) init = nullptr;
    decltype(&::mysql_options) options = nullptr;
    decltype(&::mysql_real_connect) realConnect = nullptr;
    decltype(&::mysql_query) query = nullptr;
    decltype(&::mysql_close) close = nullptr;
    decltype(&::mysql_errno) errorNumber = nullptr;
    decltype(&::mysql_error) error = nullptr;
    decltype(&::mysql_stmt_init) stmtInit = nullptr;
    decltype(&::mysql_stmt_prepare) stmtPrepare = nullptr;
    decltype(&::mysql_stmt_bind_param) stmtBindParam = nullptr;
    decltype(&::mysql_stmt_execute) stmtExecute = nullptr;
    decltype(&::mysql_stmt_bind_result) stmtBindResult = nullptr;
    decltype(&::mysql_stmt_fetch) stmtFetch = nullptr;
    decltype(&::mysql_stmt_errno) stmtErrorNumber = nullptr;
    decltype(&::mysql_stmt_error) stmtError = nullptr;
    decltype(&::mysql_stmt_close) stmtClose = nullptr;

    template <typename Function>
    bool bind(Function& function, const char* name) {
        function = reinterpret_cast<Function>(::dlsym(library, name));
        return function != nullptr;
    }
};

class CMariaDbClient::Statement {
  public:
    Statement(const Api& api, MYSQL_STMT* handle) : m_api(api), m_handle(handle) {}
    ~Statement() { m_api.stmtClose(m_handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    MYSQL_STMT* handle() const { return m_handle; }

  private:
    const Api& m_api;
    MYSQL_STMT* m_handle;
};

CMariaDbClient::CMariaDbClient() = default;

CMariaDbClient::~CMariaDbClient() {
    if (m_connection) m_api->close(m_connection);
}

bool CMariaDbClient::fail(unsigned number, std::string text) {
    m_errorNumber = number;
    m_error = std::move(text);
    return false;
}

bool CMariaDbClient::Load(const std::string& library) {
    auto api = std::make_unique<Api>();
    api->library = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!api->library) {
        const char* why = ::dlerror();
        return fail(0, why ? why : "the client library cannot be loaded");
    }
    const bool bound =
        api->bind(api->init, "mysql_init") && api->bind(api->options, "mysql_options") &&
        api->bind(api->realConnect, "mysql_real_connect") && api->bind(api->query, "mysql_query") &&
        api->bind(api->close, "mysql_close") && api->bind(api->errorNumber, "mysql_errno") &&
        api->bind(api->error, "mysql_error") && api->bind(api->stmtInit, "mysql_stmt_init") &&
        api->bind(api->stmtPrepare, "mysql_stmt_prepare") &&
        api->bind(api->stmtBindParam, "mysql_stmt_bind_param") &&
        api->bind(api->stmtExecute, "mysql_stmt_execute") &&
        api->bind(api->stmtBindResult, "mysql_stmt_bind_result") &&
        api->bind(api->stmtFetch, "mysql_stmt_fetch") &&
        api->bind(api->stmtErrorNumber, "mysql_stmt_errno") &&
        api->bind(api->stmtError, "mysql_stmt_error") && api->bind(api->stmtClose, "mysql_stmt_close");
    // A library without every entry point is left loaded: it may be in use elsewhere in the process.
    if (!bound) return fail(0, library + " lacks an entry point of the client library");
    m_api = std::move(api);
    return true;
}

bool CMariaDbClient::Connect(const StatisticsServer& server) {
    if (!m_api) return fail(0, "the client library is not loaded");
    MYSQL* connection = m_api->init(nullptr);
    if (!connection) return fail(0, "the client library could not make a connection");
    const unsigned connectTimeout = kConnectTimeoutSeconds;
    const unsigned readWriteTimeout = kReadWriteTimeoutSeconds;
    // The server must not be able to ask for files of this PC (LOAD DATA LOCAL).
    const unsigned noLocalFiles = 0;
    m_api->options(connection, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    m_api->options(connection, MYSQL_OPT_READ_TIMEOUT, &readWriteTimeout);
    m_api->options(connection, MYSQL_OPT_WRITE_TIMEOUT, &readWriteTimeout);
    m_api->options(connection, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
    m_api->options(connection, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const auto orNull = [](const std::string& text) { return text.empty() ? nullptr : text.c_str(); };
    if (!m_api->realConnect(connection, orNull(server.host), server.user.c_str(), server.password.c_str(),
                            orNull(server.database), server.port, orNull(server.socket), 0)) {
        fail(m_api->errorNumber(connection), m_api->error(connection));
        m_api->close(connection);
        return false;
    }
    m_connection = connection;
    return true;
}

bool CMariaDbClient::IsConnected() const {
    return m_connection != nullptr;
}

bool CMariaDbClient::Execute(std::string_view statement) {
    if (!m_connection) return fail(0, "not connected");
    const std::string text(statement);
    if (m_api->query(m_connection, text.c_str()) != 0)
        return fail(m_api->errorNumber(m_connection), m_api->error(m_connection));
    return true;
}

std::unique_ptr<CMariaDbClient::Statement> CMariaDbClient::run(std::string_view statement,
                                                               std::span<const std::string_view> values) {
    if (!m_connection) {
        fail(0, "not connected");
        return nullptr;
    }
    MYSQL_STMT* handle = m_api->stmtInit(m_connection);
    if (!handle) {
        fail(m_api->errorNumber(m_connection), m_api->error(m_connection));
        return nullptr;
    }
    auto prepared = std::make_unique<Statement>(*m_api, handle);
    std::vector<MYSQL_BIND> binds(values.size());
    std::vector<unsigned long> lengths(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        lengths[i] = values[i].size();
        binds[i].buffer_type = MYSQL_TYPE_STRING;
        binds[i].buffer = const_cast<char*>(values[i].data());
        binds[i].buffer_length = lengths[i];
        binds[i].length = &lengths[i];
    }
    if (m_api->stmtPrepare(handle, statement.data(), statement.size()) != 0 ||
        (!binds.empty() && m_api->stmtBindParam(handle, binds.data()) != 0) ||
        m_api->stmtExecute(handle) != 0) {
        fail(m_api->stmtErrorNumber(handle), m_api->stmtError(handle));
        return nullptr;
    }
    return prepared;
}

bool CMariaDbClient::Execute(std::string_view statement, std::span<const std::string_view> values) {
    return run(statement, values) != nullptr;
}

std::optional<std::uint64_t> CMariaDbClient::QueryNumber(std::string_view statement,
                                                         std::span<const std::string_view> values) {
    const auto prepared = run(statement, values);
    if (!prepared) return std::nullopt;
    unsigned long long number = 0;
    MYSQL_BIND result{};
    result.buffer_type = MYSQL_TYPE_LONGLONG;
    result.buffer = &number;
    result.is_unsigned = 1;
    if (m_api->stmtBindResult(prepared->handle(), &result) != 0 ||
        m_api->stmtFetch(prepared->handle()) != 0) {
        fail(m_api->stmtErrorNumber(prepared->handle()), m_api->stmtError(prepared->handle()));
        return std::nullopt;
    }
    return number;
}
