"""Prints what Python's email package reads from a stored message, one fact
per line, for the mail client's tests to compare with what they composed."""
import email
import email.policy
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
for name in ("From", "To", "Cc", "Subject"):
    print(f"{name}: {message[name]}")
print(f"Bcc present: {message['Bcc'] is not None}")
for part in message.walk():
    if part.is_multipart():
        print(f"multipart: {part.get_content_type()}")
        continue
    filename = part.get_filename()
    if filename:
        data = part.get_payload(decode=True)
        print(f"file: {filename} {len(data)} bytes {data.hex()}")
    else:
        text = part.get_content()
        print(f"text: {part.get_content_type()} {text!r}")
