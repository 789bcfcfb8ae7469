#!/usr/bin/env bash
# make-test-ca.sh FOLDER: the certificates of the update tests, made fresh in FOLDER:
#   ca.pem              a test certificate authority
#   server.pem/.key     a server certificate it signs for 127.0.0.1 and localhost
#   other-ca.pem        an unrelated authority (trusting it must not make the server trusted)
#   self.pem/.key       a self-signed server certificate for 127.0.0.1 and localhost
set -euo pipefail
cd "$1"
names="subjectAltName=IP:127.0.0.1,DNS:localhost"
new_key=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
authority() { openssl req -x509 "${new_key[@]}" -days 2 -subj "/CN=$1" -keyout "$2.key" -out "$2.pem" 2>/dev/null; }

authority "Tarnwick test CA" ca
authority "Unrelated test CA" other-ca
openssl req "${new_key[@]}" -subj "/CN=localhost" -keyout server.key -out server.csr 2>/dev/null
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -out server.pem \
  -extfile <(printf '%s\nbasicConstraints=CA:FALSE\n' "$names") 2>/dev/null
openssl req -x509 "${new_key[@]}" -days 2 -subj "/CN=localhost" -addext "$names" \
  -addext "basicConstraints=CA:FALSE" -keyout self.key -out self.pem 2>/dev/null
