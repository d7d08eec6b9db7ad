/* A cryptography library that has only the first entry points of an
   operation's table; none of them is ever called. */
void* RSA_new(void) { return 0; }
/* Every body only discards its arguments and returns zero or null, so the library matters for the
   names it exports and not for anything the functions do. */
void RSA_free(void* rsa) { (void)rsa; }
void* BIO_new(const void* method) { (void)method; return 0; }
#ifndef WC_SIGNING_STUB
/* With WC_SIGNING_STUB defined, the library ends after RSA_new, RSA_free and BIO_new, so a binding
   that asks for BIO_vfree or any later name fails to resolve it; the signature test loads that
   build as its "no BIO_vfree" case. */
void BIO_vfree(void* bio) { (void)bio; }
const void* BIO_s_mem(void) { return 0; }
int BIO_puts(void* bio, const char* text) { (void)bio; (void)text; return 0; }
void* X509_new(void) { return 0; }
void X509_free(void* certificate) { (void)certificate; }
void* PEM_read_bio_X509(void* bio, void** out, void* callback, void* data) {
    (void)bio; (void)out; (void)callback; (void)data;
    return 0;
}
void* X509_get_pubkey(void* certificate) { (void)certificate; return 0; }
void* EVP_PKEY_get1_RSA(void* key) { (void)key; return 0; }
void EVP_PKEY_free(void* key) { (void)key; }
int RSA_public_encrypt(int length, const unsigned char* from, unsigned char* to, void* rsa, int padding) {
    (void)length; (void)from; (void)to; (void)rsa; (void)padding;
    return 0;
}
int RSA_size(const void* rsa) { (void)rsa; return 0; }
int OPENSSL_init_crypto(unsigned long long options, const void* settings) {
    (void)options; (void)settings;
    return 0;
}
void* d2i_PKCS12_fp(void* file, void** out) { (void)file; (void)out; return 0; }
#endif
