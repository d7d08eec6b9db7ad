/* A TLS library that has the first entry points of the TLS client's table,
   up to SSL_connect, and lacks SSL_write; none of them is ever called. */
int OPENSSL_init_ssl(unsigned long long options, const void* settings) {
    (void)options; (void)settings;
    return 0;
}
int SSL_get_error(const void* ssl, int result) { (void)ssl; (void)result; return 0; }
const void* TLS_client_method(void) { return 0; }
void* SSL_CTX_new(const void* method) { (void)method; return 0; }
void* SSL_new(void* context) { (void)context; return 0; }
int SSL_set_fd(void* ssl, int fd) { (void)ssl; (void)fd; return 0; }
int SSL_connect(void* ssl) { (void)ssl; return 0; }
int SSL_read(void* ssl, void* buffer, int size) { (void)ssl; (void)buffer; (void)size; return 0; }
