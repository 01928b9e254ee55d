# The desktop store signs its receipts with an RSA-2048 key of its own; the game and its server
# only know the public half, a build setting (Base64 of the DER SubjectPublicKeyInfo, 392
# characters). A build that brings its own store gives both:
#   -DHL_STORE_PUBLIC_KEY=<base64> -DHL_STORE_KEY_FILE=<the store's private key, PEM>
# Without them a test key pair is made once per build folder.
set(HL_STORE_PUBLIC_KEY "" CACHE STRING "Base64 DER public key that store receipts are verified with")
set(HL_STORE_KEY_FILE "" CACHE FILEPATH "The desktop store's private key (PEM), read by the store service only")
if(NOT HL_STORE_PUBLIC_KEY)
  set(_key "${CMAKE_BINARY_DIR}/store/store_key.pem")
  if(NOT EXISTS "${_key}")
    find_program(HL_OPENSSL openssl REQUIRED)
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/store")
    execute_process(COMMAND ${HL_OPENSSL} genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "${_key}"
                    RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "could not make the store's test key pair with ${HL_OPENSSL}")
    endif()
  endif()
  find_program(HL_OPENSSL openssl REQUIRED)
  execute_process(COMMAND ${HL_OPENSSL} pkey -in "${_key}" -pubout -outform DER
                  COMMAND ${HL_OPENSSL} base64 -A
                  OUTPUT_VARIABLE _public RESULT_VARIABLE _rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "could not read the public half of ${_key}")
  endif()
  set(HL_STORE_PUBLIC_KEY_VALUE "${_public}")
  if(NOT HL_STORE_KEY_FILE)
    set(HL_STORE_KEY_FILE_VALUE "${_key}")
  else()
    set(HL_STORE_KEY_FILE_VALUE "${HL_STORE_KEY_FILE}")
  endif()
else()
  set(HL_STORE_PUBLIC_KEY_VALUE "${HL_STORE_PUBLIC_KEY}")
  set(HL_STORE_KEY_FILE_VALUE "${HL_STORE_KEY_FILE}")
endif()
string(LENGTH "${HL_STORE_PUBLIC_KEY_VALUE}" _length)
if(NOT _length EQUAL 392)
  message(FATAL_ERROR "HL_STORE_PUBLIC_KEY must be 392 Base64 characters (RSA-2048, DER SubjectPublicKeyInfo), not ${_length}")
endif()
