"""A stand-in for the user's mail program, which xdg-open starts with a
mailto link: it keeps the link as it came (in the file named second) and
sends what the link asks for through the SMTP server on the loopback port
named first, the recipients in the link's order, Bcc only on the envelope."""
import smtplib
import sys
import urllib.parse
from email.message import EmailMessage

port, record, link = int(sys.argv[1]), sys.argv[2], sys.argv[3]
with open(record, "w", encoding="utf-8") as f:
    f.write(link)
scheme, _, query = link.partition(":?")
fields = urllib.parse.parse_qsl(query, keep_blank_values=True, strict_parsing=True)
message = EmailMessage()
message["From"] = "composer@example.com"
for header in ("to", "cc"):
    addresses = [value for key, value in fields if key == header]
    if addresses:
        message[header.capitalize()] = ", ".join(addresses)
message["Subject"] = next(value for key, value in fields if key == "subject")
message.set_content(next(value for key, value in fields if key == "body"))
envelope = [value for key, value in fields if key in ("to", "cc", "bcc")]
with smtplib.SMTP("127.0.0.1", port, timeout=30) as smtp:
    smtp.send_message(message, to_addrs=envelope)
