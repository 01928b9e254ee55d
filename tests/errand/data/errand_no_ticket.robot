# No errand ticket left: the start is refused and the refusal is shown.
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 90}
{"tap": {"handler": "OnErrandButtonClicked"}}
{"wait_popup": "ErrandList"}
{"wait_text": "Ready to go out"}
{"tap": {"text_key": "errandSlot_free", "index": 2}}
{"wait_text": "Observatory Hill"}
{"tap": {"text": "Observatory Hill"}}
{"wait_popup": "ErrandDetail"}
{"tap": {"handler": "OnOKButtonClicked"}}
{"wait_alert": true}
{"wait_text": "You have no errand tickets left."}
{"wait": 0.5}
{"screenshot": "{OUT}/errand_no_ticket.png"}
{"dump_tree": "{OUT}/errand_no_ticket_tree.txt"}
